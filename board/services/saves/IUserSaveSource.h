#pragma once
// The live player profile as the savers write it: a new record of it at each call.
#include <memory>

#include "core/services/IUserData.h"

namespace Blendora::Game::Services::Saves {

class IUserSaveSource {
public:
    virtual ~IUserSaveSource() = default;
    virtual std::shared_ptr<Core::User::IUserData> GetData() = 0;
};

}  // namespace Blendora::Game::Services::Saves
