#pragma once
// Adds the energy that regenerated while the game was closed (EnergyRegeneration::CatchUp at
// the device's UTC clock). Saves nothing: the profile goes out with the next user save.
#include "board/root/commands/StartupCommand.h"
#include "board/services/user/UserServiceModel.h"
#include "core/services/IConfigsService.h"

namespace Blendora::Game::Commands {

class PrepareEnergyCommand final : public StartupCommand {
public:
    PrepareEnergyCommand();

protected:
    void Work() override;

private:
    Services::UserServiceModel* _userServiceModel = nullptr;
    Core::Services::IConfigsService* _configsService = nullptr;
};

}  // namespace Blendora::Game::Commands
