/*
 * Collects save requests in a queue and turns them into batches for one writer thread. Enqueue
 * adds a value, TrySave takes the waiting values and prepares their records, and Post hands the
 * result over; a failed write comes back through Enqueue. The loaded message opens the gate:
 * _loaded lets WriteNow, WriteNowAndWait and the quit write, while _canSave lets Update run the
 * clock. The queue is shared with the writer thread, hence its mutex; the flags and the clock have
 * no lock.
 */
#include "board/services/saves/GameSaveEveryIntervalService.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>

#include "board/services/saves/GameSaveRecords.h"
#include "core/helpers/MonoEventsListener.h"
#include "engine/log/Log.h"
#include "engine/tasks/Awaiters.h"
#include "engine/time/Time.h"

namespace Blendora::Game::Services::Saves {

using Core::Saves::GameSaveType;

engine::Task<> GameSaveEveryIntervalService::Save(GameSaveType saveType) {
    Enqueue(saveType);
    co_await engine::nextFrame();
}

engine::Task<> GameSaveEveryIntervalService::WriteNow(GameSaveType saveType) {
    // Before the board loaded the records are half built: nothing is written then.
    if (!_loaded) co_return;
    Enqueue(saveType);
    // Flushes the whole queue, so requests that were already waiting are written too.
    TrySave();
    // The writer runs in order: once this runs, every batch before it is on disk.
    auto written = std::make_shared<std::atomic<bool>>(false);
    // The job shares ownership of the flag, so it can still set it if this coroutine is gone by
    // then.
    _writer.post([written] { written->store(true); });
    const std::atomic<bool>* done = written.get();
    co_await engine::waitUntil([done] { return done->load(); });
}

void GameSaveEveryIntervalService::WriteNowAndWait(GameSaveType saveType) {
    if (!_loaded) return;
    Enqueue(saveType);
    TrySave();
    WaitForWrites();
}

void GameSaveEveryIntervalService::Initialize() {
    if (_messageBus)
        _loadedListener = _messageBus->AddListener<Messages::LoadedGameMessage>(
            this, &GameSaveEveryIntervalService::OnLoadedGameMessageHandler);
    else
        engine::Log::error("[GameSaveEveryIntervalService] No message bus; the board records will only be saved "
                           "when asked to at quit.");
    Core::Helpers::MonoEventsListener::Instance().SubscribeOnApplicationQuit(this);
    _quitSubscribed = true;
}

void GameSaveEveryIntervalService::Dispose() {
    if (_messageBus && _loadedListener) _messageBus->RemoveListener(_loadedListener);
    _loadedListener = {};
    if (_quitSubscribed && Core::Helpers::MonoEventsListener::HasInstance())
        Core::Helpers::MonoEventsListener::Instance().UnsubscribeFromApplicationQuit(this);
    _quitSubscribed = false;
}

void GameSaveEveryIntervalService::OnLoadedGameMessageHandler(const Messages::LoadedGameMessage&) {
    float interval = DefaultInterval;
    if (auto config = _configsService ? _configsService->GameConfig() : nullptr) interval = config->SaveInterval;
    // Only NaN and the infinities are replaced; an interval of 0 or less is kept and means a flush
    // at each Update.
    if (!std::isfinite(interval)) {
        // A NaN would stop the clock for good; fall back rather than never save.
        engine::Log::warning("[GameSaveEveryIntervalService] SaveInterval is not a number; saving every 10 seconds.");
        interval = DefaultInterval;
    }
    _interval = interval;
    _loaded = true;
    _canSave = true;
    // Writes what was requested during loading without waiting a full interval.
    TrySave();
}

void GameSaveEveryIntervalService::Update() {
    if (!_canSave) return;
    _time += static_cast<float>(engine::Time::realDeltaTime());
    if (_time >= _interval) {
        _canSave = false;
        TrySave();
        // Time past the interval is dropped: with 10 seconds reached at 10.02, the next count
        // starts at 0, not 0.02.
        _time = 0.0f;
        _canSave = true;
    }
}

void GameSaveEveryIntervalService::OnApplicationQuit() {
    // Before the board loaded the records are half built: the files on disk are the better copy.
    if (!_loaded) return;
    // Goes past the queue, since All covers whatever is waiting in it.
    TrySave(GameSaveType::All);
    // Nothing may be lost at quit: the process ends soon after.
    WaitForWrites();
}

void GameSaveEveryIntervalService::WaitForWrites() { _writer.drain(); }

std::vector<GameSaveType> GameSaveEveryIntervalService::QueuedValues() const {
    std::lock_guard lock(_queueMutex);
    return _saveQueue;
}

void GameSaveEveryIntervalService::Enqueue(GameSaveType value) {
    std::lock_guard lock(_queueMutex);
    // Compared by equality alone, so All does not absorb a single record's value already waiting.
    if (std::find(_saveQueue.begin(), _saveQueue.end(), value) == _saveQueue.end()) _saveQueue.push_back(value);
}

void GameSaveEveryIntervalService::TrySave() {
    std::vector<GameSaveType> values;
    {
        std::lock_guard lock(_queueMutex);
        values = _saveQueue;
    }
    // One batch per flush: one hand-over to the writer and one folder flush.
    GameSaveRecords::Batch batch;
    for (GameSaveType value : values) {
        {
            std::lock_guard lock(_queueMutex);
            // Taken out before its records are copied: a request arriving during the copy is
            // queued anew, where a later removal would lose it.
            auto it = std::find(_saveQueue.begin(), _saveQueue.end(), value);
            if (it != _saveQueue.end()) _saveQueue.erase(it);
        }
        batch.Append(GameSaveRecords::Prepare(GatherSources(), value, "GameSaveEveryIntervalService"));
    }
    if (!batch.Empty()) Post(std::move(batch));
}

void GameSaveEveryIntervalService::TrySave(GameSaveType value) {
    auto batch = GameSaveRecords::Prepare(GatherSources(), value, "GameSaveEveryIntervalService");
    if (!batch.Empty()) Post(std::move(batch));
}

GameSaveRecords::Sources GameSaveEveryIntervalService::GatherSources() const {
    // Filled by position, so this order must match the members of Sources.
    return {_fieldSource, _userSource, _inventoryService, _stockService, _evolutionsService, _serializeStrategy};
}

void GameSaveEveryIntervalService::Post(GameSaveRecords::Batch batch) {
    _writer.post([this, batch = std::move(batch)]() mutable {
        // Runs on the writer thread, so it touches nothing of the service but Enqueue, which
        // locks.
        const GameSaveType failed = batch.Run();
        if (failed == GameSaveRecords::None) return;
        engine::Log::warning("[GameSaveEveryIntervalService] Will try the failed records again at the next interval.");
        Enqueue(failed);
    });
}

}  // namespace Blendora::Game::Services::Saves
