#pragma once
// Base of the start-up steps whose work runs on a worker thread (through the base
// ExecuteAsync). Each step takes its collaborators from the container when it is made, on the
// main loop; its work then only uses those. The work runs inside the start-up gate.
#include <memory>

#include "board/root/commands/StartupGate.h"
#include "core/commands/Command.h"
#include "core/services/GameSaveType.h"
#include "core/services/IGameSaveService.h"

namespace Blendora::Game::Commands {

class StartupCommand : public Core::Commands::Command {
public:
    void Execute() final;
    void SetGate(std::shared_ptr<StartupGate> gate) { _gate = std::move(gate); }

protected:
    virtual void Work() = 0;
    // Starts a save request; the saver only queues it.
    static void RequestSave(Core::Services::IGameSaveService* saveService, Core::Saves::GameSaveType type);

private:
    std::shared_ptr<StartupGate> _gate;
};

}  // namespace Blendora::Game::Commands
