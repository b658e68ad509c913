/*
 * Corrects the profile's energy for time spent away, reading the stored value and restoring start
 * time, the cap and restore time from the game config, and the clock. It has to follow the configs
 * and profile steps, whose results it reads.
 */
#include "board/root/commands/PrepareEnergyCommand.h"

#include "board/root/commands/StartupFault.h"
#include "board/services/user/EnergyRegeneration.h"
#include "core/di/DiContainer.h"
#include "engine/time/Time.h"

namespace Blendora::Game::Commands {

using Services::EnergyRegeneration;
using SimpleDI::DiContainer;

PrepareEnergyCommand::PrepareEnergyCommand()
    : _userServiceModel(DiContainer::Get<Services::UserServiceModel>()),
      _configsService(DiContainer::Get<Core::Services::IConfigsService>()) {}

void PrepareEnergyCommand::Work() {
    if (!_userServiceModel) throw StartupFault("the player profile is missing");
    auto config = _configsService ? _configsService->GameConfig() : nullptr;
    if (!config) throw StartupFault("the game config is not loaded");
    const auto after = EnergyRegeneration::CatchUp(
        {_userServiceModel->Energy().Value(), _userServiceModel->EnergyRestoringStartTime()}, config->EnergyCap,
        config->EnergyRestoreTime, engine::Time::utcUnixSeconds());
    // Energy and start time come from one calculation and are written as a pair; updating only one
    // would make the next catch-up count from a mismatched state.
    _userServiceModel->Energy().SetValue(after.Energy);
    _userServiceModel->SetEnergyRestoringStartTime(after.RestoringStartTime);
}

}  // namespace Blendora::Game::Commands
