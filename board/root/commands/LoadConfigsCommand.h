#pragma once
// First start-up step: loads the configuration assets, on the main loop.
#include "core/commands/Command.h"
#include "core/services/IConfigsService.h"

namespace Blendora::Game::Commands {

class LoadConfigsCommand final : public Core::Commands::Command {
public:
    LoadConfigsCommand();
    engine::Task<> ExecuteAsync() override;

private:
    Core::Services::IConfigsService* _configsService = nullptr;
};

}  // namespace Blendora::Game::Commands
