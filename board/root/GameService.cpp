/*
 * Turns the start message into one asynchronous run and reports its end with LoadedGameMessage.
 * Commands are created on the main loop, configs load there, and the remaining six steps travel
 * together to a worker. A gate shared by those six and the run is how a stop reaches them. Whoever
 * tears down the services must call StopStartUp first.
 */
#include "board/root/GameService.h"

#include <exception>
#include <string>

#include "board/messages/LoadedGameMessage.h"
#include "board/root/commands/CheckEvolutionsProgressCommand.h"
#include "board/root/commands/LoadConfigsCommand.h"
#include "board/root/commands/PrepareEnergyCommand.h"
#include "board/root/commands/PrepareFieldCommand.h"
#include "board/root/commands/PrepareInventoryCommand.h"
#include "board/root/commands/PrepareStockCommand.h"
#include "board/root/commands/PrepareUserCommand.h"
#include "core/commands/SequenceCommand.h"
#include "engine/log/Log.h"

namespace Blendora::Game::Services {

// Stops the run before dropping the subscription, so no step outlives the service that started it.
GameService::~GameService() {
    StopStartUp();
    Dispose();
}

void GameService::Initialize() {
    if (!_messageBus) {
        engine::Log::error("[GameService] No message bus; the game cannot start.");
        return;
    }
    _subscriptions += _messageBus->AddListener<Messages::StartGameMessage>(this, &GameService::OnStartGame);
}

void GameService::Dispose() { _subscriptions.Clear(); }

// Harmless before the first start message, when there is no gate yet. The gate closes first
// because it holds back the worker steps; the handle then cancels the coroutine.
void GameService::StopStartUp() {
    if (_gate) _gate->Close();
    _run.cancel();
}

void GameService::OnStartGame(const Messages::StartGameMessage&) {
    auto gate = std::make_shared<Commands::StartupGate>();
    auto manager = std::make_shared<Core::Commands::CommandManager>();
    // Each step takes its collaborators from the container here, on the main loop.
    manager->Add(std::make_shared<Commands::LoadConfigsCommand>());
    // The array order is the run order and carries dependencies: energy is caught up on the
    // profile's model, and evolution progress walks the board that the field step has just filled.
    std::shared_ptr<Commands::StartupCommand> steps[] = {
        std::make_shared<Commands::PrepareUserCommand>(),      std::make_shared<Commands::PrepareEnergyCommand>(),
        std::make_shared<Commands::PrepareStockCommand>(),     std::make_shared<Commands::PrepareInventoryCommand>(),
        std::make_shared<Commands::PrepareFieldCommand>(),     std::make_shared<Commands::CheckEvolutionsProgressCommand>(),
    };
    // They touch services only, no scene object: one worker hop for all of them.
    std::vector<std::shared_ptr<Core::Commands::ICommand>> onWorker;
    // One gate for all six, so a single Close reaches whichever step is next. The configs step is
    // not a StartupCommand and takes no gate.
    for (auto& step : steps) {
        step->SetGate(gate);
        onWorker.push_back(step);
    }
    manager->Add(std::make_shared<Core::Commands::SequenceCommand>(std::move(onWorker)));
    // On a repeated start message the earlier run's gate is closed before the new run begins, so
    // two runs don't fill the same models side by side.
    if (_gate) _gate->Close();
    _gate = gate;
    _run = engine::Tasks::run(RunStartUp(std::move(manager), std::move(gate)));
}

// Both pointers are taken by value so that the coroutine frame keeps the commands and the gate
// alive after OnStartGame has returned. The run's own gate is checked, not _gate, which may
// already belong to a later run.
engine::Task<> GameService::RunStartUp(std::shared_ptr<Core::Commands::CommandManager> manager,
                                       std::shared_ptr<Commands::StartupGate> gate) {
    bool failed = false;
    std::string fault;
    try {
        co_await manager->RunAsync();
    } catch (const std::exception& e) {
        failed = true;
        fault = e.what();
    } catch (...) {
        failed = true;
        fault = "an unknown fault";
    }
    if (failed) {
        engine::Log::error("[GameService] The start-up stopped: " + fault + ".");
        co_return;
    }
    // A stopped run can come back without an exception, so the gate decides whether the board
    // counts as loaded.
    if (gate->Closed()) co_return;
    engine::Log::info("[GameService] The board has loaded.");
    // The bus needs no check here: a run starts only from a listener that Initialize added through
    // that same bus.
    _messageBus->Fire<Messages::LoadedGameMessage>();
}

}  // namespace Blendora::Game::Services
