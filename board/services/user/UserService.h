#pragma once
// Fills the player profile from the saved user record, or makes the first profile from the
// game config: "User<n>" with n from 0 to 65534, energy at the cap, the initial balances,
// level 1, experience 0. Runs in the start-up, on its worker thread.
#include "board/services/user/UserServiceModel.h"
#include "core/di/DiContainer.h"
#include "core/di/Inject.h"
#include "core/services/IConfigsService.h"
#include "core/services/IGameSaveService.h"
#include "core/services/IUserService.h"

namespace Blendora::Game::Services {

class UserService final : public Core::Services::IUserService {
public:
    using Interfaces = SimpleDI::InterfaceList<Core::Services::IUserService>;
    static constexpr auto Inject() {
        return SimpleDI::injectList(&UserService::_configsService, &UserService::_saveService,
                                    &UserService::_userServiceModel);
    }

    // The first profile, then a save of User. Without a game config (the configs did not
    // load) nothing is made, logged; the start-up stops at the energy step.
    void CreateUser() override;
    void SetupUser(const Core::User::IUserData& userData) override;

    // "User{0}" with the number filled in.
    static constexpr const char* NameFormat = "User{0}";
    static constexpr int NameNumberLimit = 65535;  // exclusive

private:
    // From the container:
    Core::Services::IConfigsService* _configsService = nullptr;
    Core::Services::IGameSaveService* _saveService = nullptr;
    UserServiceModel* _userServiceModel = nullptr;
};

}  // namespace Blendora::Game::Services
