#pragma once
// Answers StartGameMessage with the start-up run: seven steps, one after another (configs,
// profile, energy, stock, inventory, board, evolution progress; the six after the first work
// back to back on one worker hop), then LoadedGameMessage on the main loop. A step that fails ends
// the run, logged: LoadedGameMessage is not fired and the board stays unbuilt while the scene
// keeps running. Nobody awaits the run.
#include <memory>

#include "board/messages/StartGameMessage.h"
#include "board/root/commands/StartupGate.h"
#include "core/commands/CommandManager.h"
#include "core/di/DiContainer.h"
#include "core/di/IInitializable.h"
#include "core/di/Inject.h"
#include "core/messages/IMessageBus.h"
#include "core/messages/Subscriptions.h"
#include "core/services/IGameService.h"
#include "core/utils/IDisposable.h"
#include "engine/tasks/Tasks.h"

namespace Blendora::Game::Services {

class GameService final : public Core::Services::IGameService,
                          public SimpleDI::ReservedInterfaces::IInitializable,
                          public Core::Utils::IDisposable {
public:
    using Interfaces = SimpleDI::InterfaceList<Core::Services::IGameService>;
    static constexpr auto Inject() { return SimpleDI::injectList(&GameService::_messageBus); }

    ~GameService() override;

    void Initialize() override;
    void Dispose() override;

    // Ends a run still going: waits for a step working on its worker thread, keeps the later
    // steps and LoadedGameMessage from happening. The scene calls it before it lets go of the
    // services the steps use.
    void StopStartUp();

private:
    void OnStartGame(const Messages::StartGameMessage& message);
    engine::Task<> RunStartUp(std::shared_ptr<Core::Commands::CommandManager> manager,
                              std::shared_ptr<Commands::StartupGate> gate);

    // From the container:
    Core::Messages::IMessageBus* _messageBus = nullptr;

    // Not saved:
    Core::Messages::Subscriptions _subscriptions;
    std::shared_ptr<Commands::StartupGate> _gate;
    engine::TaskHandle _run;
};

}  // namespace Blendora::Game::Services
