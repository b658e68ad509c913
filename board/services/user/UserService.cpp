/*
 * Builds a first user record in memory or takes a loaded one, and passes either through
 * UserServiceModel::Set, so both paths fill the live profile in the same way. Only the newly made
 * profile leads to a save.
 */
#include "board/services/user/UserService.h"

#include <string>

#include "board/saves/UserData.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"

namespace Blendora::Game::Services {

void UserService::CreateUser() {
    auto config = _configsService ? _configsService->GameConfig() : nullptr;
    // Checked before the record is built, so a failure leaves the profile as it was.
    if (!config || !_userServiceModel) {
        engine::Log::error("[UserService] Cannot create the player profile: the game config is not loaded.");
        return;
    }
    User::UserData user;
    user.SetName("User" + std::to_string(engine::Random::range(0, NameNumberLimit)));
    user.SetEnergy(config->EnergyCap);
    user.SetSoftCurrency(config->InitialSoftCurrency);
    user.SetHardCurrency(config->InitialHardCurrency);
    user.SetSplitters(config->InitialSplittersCount);
    user.SetLevel(1);
    user.SetExperience(0);
    user.SetEnergyRestoringStartTime(0);
    _userServiceModel->Set(user);
    // The model is filled before the save is requested, because UserServiceModel::GetData builds
    // the record from the live values.
    if (_saveService) (void)_saveService->Save(Core::Saves::GameSaveType::User);
}

void UserService::SetupUser(const Core::User::IUserData& userData) {
    if (!_userServiceModel) {
        engine::Log::error("[UserService] Cannot set the player profile up: no profile model.");
        return;
    }
    _userServiceModel->Set(userData);
}

}  // namespace Blendora::Game::Services
