#pragma once
// The board's save policy. A request only queues the records it names (each value once, in
// the order first requested); the queue is written when the board has loaded and then every
// SaveInterval seconds of real time, and all five records are written when the application
// quits. Nothing is written before LoadedGameMessage, and pausing writes nothing.
//
// A value whose write fails goes back into the queue for the next interval, so a full disk or
// a read-only folder loses no request. Requests may come from the start-up worker thread; the
// queue is locked.
//
// A flush gathers copies of its records on the main loop (inside Update, the loaded message
// or the quit), so each batch holds that moment's state, and hands them to one writer thread
// of its own that turns them into text, seals and writes the batches in order: the disk never stalls a frame, and the
// newest state is always the one written last. The quit waits until every batch is written.
#include <mutex>
#include <vector>

#include "board/messages/LoadedGameMessage.h"
#include "board/services/saves/GameSaveRecords.h"
#include "board/services/saves/IFieldSaveSource.h"
#include "board/services/saves/IUserSaveSource.h"
#include "board/services/saves/strategies/ISerializeStrategy.h"
#include "core/di/DiContainer.h"
#include "core/di/IInitializable.h"
#include "core/di/IUpdatable.h"
#include "core/di/Inject.h"
#include "core/helpers/IMonoApplicationQuitHandler.h"
#include "core/messages/IMessageBus.h"
#include "core/services/IConfigsService.h"
#include "core/services/IElementsStockService.h"
#include "core/services/IEvolutionsService.h"
#include "core/services/IGameSaveService.h"
#include "core/services/IInventoryService.h"
#include "core/utils/IDisposable.h"
#include "engine/tasks/SerialWorker.h"

namespace Blendora::Game::Services::Saves {

class GameSaveEveryIntervalService final : public Core::Services::IGameSaveService,
                                           public SimpleDI::ReservedInterfaces::IInitializable,
                                           public Core::Utils::IDisposable,
                                           public SimpleDI::ReservedInterfaces::IUpdatable,
                                           public Core::Helpers::IMonoApplicationQuitHandler {
public:
    using Interfaces =
        SimpleDI::InterfaceList<Core::Services::IGameSaveService, Core::Helpers::IMonoApplicationQuitHandler>;
    static constexpr auto Inject() {
        using S = GameSaveEveryIntervalService;
        return SimpleDI::injectList(&S::_configsService, &S::_evolutionsService, &S::_fieldSource,
                                    &S::_inventoryService, &S::_messageBus, &S::_stockService, &S::_userSource,
                                    &S::_serializeStrategy);
    }

    static constexpr float DefaultInterval = 10.0f;

    // Queues the value; completes at the next frame. Writes nothing.
    engine::Task<> Save(Core::Saves::GameSaveType saveType) override;
    engine::Task<> WriteNow(Core::Saves::GameSaveType saveType) override;
    void WriteNowAndWait(Core::Saves::GameSaveType saveType) override;
    void Initialize() override;
    void Dispose() override;
    void Update() override;
    void OnApplicationQuit() override;

    // The values waiting, in writing order (tests and diagnostics).
    std::vector<Core::Saves::GameSaveType> QueuedValues() const;
    // Blocks until every batch handed to the writer so far is on disk (tests, diagnostics).
    void WaitForWrites();
    // Batches handed to the writer and not yet written.
    std::size_t PendingWrites() const { return _writer.pending(); }

private:
    void OnLoadedGameMessageHandler(const Messages::LoadedGameMessage& message);
    void Enqueue(Core::Saves::GameSaveType value);
    // Writes every queued value in order; a value requested meanwhile waits for the next flush.
    void TrySave();
    // Writes the records the value names; the failed ones are queued again.
    void TrySave(Core::Saves::GameSaveType value);
    // Hands a batch to the writer; its failed records are queued again once it ran.
    void Post(GameSaveRecords::Batch batch);
    GameSaveRecords::Sources GatherSources() const;

    // From the container:
    Core::Services::IConfigsService* _configsService = nullptr;
    Core::Services::IEvolutionsService* _evolutionsService = nullptr;
    IFieldSaveSource* _fieldSource = nullptr;
    Core::Services::IInventoryService* _inventoryService = nullptr;
    Core::Messages::IMessageBus* _messageBus = nullptr;
    Core::Services::IElementsStockService* _stockService = nullptr;
    IUserSaveSource* _userSource = nullptr;
    Strategies::ISerializeStrategy* _serializeStrategy = nullptr;

    // Not saved:
    mutable std::mutex _queueMutex;
    std::vector<Core::Saves::GameSaveType> _saveQueue;  // a set, in first-requested order
    bool _loaded = false;
    bool _canSave = false;
    float _time = 0.0f;
    float _interval = DefaultInterval;
    Core::Messages::ListenerId _loadedListener;
    bool _quitSubscribed = false;
    // Last: it is stopped (after writing what it holds) before the queue it refills goes.
    engine::SerialWorker _writer{"GameSaveEveryIntervalService"};
};

}  // namespace Blendora::Game::Services::Saves
