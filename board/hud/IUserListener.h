#pragma once
// Something that shows the player profile once it is handed one.
namespace Blendora::Game::Services {
class UserServiceModel;
}

namespace Blendora::Game::HUD {

class IUserListener {
public:
    virtual ~IUserListener() = default;
    virtual void ApplyModel(Services::UserServiceModel* model) = 0;
};

}  // namespace Blendora::Game::HUD
