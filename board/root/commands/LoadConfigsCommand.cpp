/*
 * Awaits the configs service's load, so the later steps find the game and level configs in place;
 * without that service it throws, which ends the run.
 */
#include "board/root/commands/LoadConfigsCommand.h"

#include "board/root/commands/StartupFault.h"
#include "core/di/DiContainer.h"

namespace Blendora::Game::Commands {

LoadConfigsCommand::LoadConfigsCommand() : _configsService(SimpleDI::DiContainer::Get<Core::Services::IConfigsService>()) {}

engine::Task<> LoadConfigsCommand::ExecuteAsync() {
    if (!_configsService) throw StartupFault("no configs service");
    co_await _configsService->Load();
}

}  // namespace Blendora::Game::Commands
