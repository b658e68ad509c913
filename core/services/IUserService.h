/*
 * Sets up the player either without a record or from a saved profile, which is passed as const.
 */
#pragma once
#include "core/services/IUserData.h"

namespace Blendora::Core::Services {

class IUserService {
public:
    virtual ~IUserService() = default;
    virtual void CreateUser() = 0;
    virtual void SetupUser(const User::IUserData& userData) = 0;
};

}  // namespace Blendora::Core::Services
