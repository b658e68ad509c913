/*
 * Runs a step's Work directly when no gate is set, otherwise under the gate's lock.
 */
#include "board/root/commands/StartupCommand.h"

namespace Blendora::Game::Commands {

void StartupCommand::Execute() {
    if (!_gate) {
        Work();
        return;
    }
    // Run's result is dropped, so a step refused by a closed gate returns like a finished one.
    _gate->Run([this] { Work(); });
}

void StartupCommand::RequestSave(Core::Services::IGameSaveService* saveService, Core::Saves::GameSaveType type) {
    if (saveService) (void)saveService->Save(type);
}

}  // namespace Blendora::Game::Commands
