#include "board/hud/UserListenerComponent.h"

namespace Blendora::Game::HUD {

void UserListenerComponent::ApplyModel(Services::UserServiceModel* model) {
    if (!model) return;
    _userServiceModel = model;
    OnApplyModel(*model);
}

}  // namespace Blendora::Game::HUD
