// GameStateSaveManager: the local snapshot file and the loop that writes it.
#include "account/state/GameStateSaveManager.h"

#include <atomic>
#include <exception>

#include "account/auth/DrevikonAuth.h"
#include "account/auth/PlayerSessionData.h"
#include "account/state/CloudBaseRecord.h"
#include "account/state/SnapshotGathering.h"
#include "account/state/SnapshotJson.h"
#include "board/field/FieldLogicModel.h"
#include "core/di/DiContainer.h"
#include "core/services/IGameSaveService.h"
#include "engine/crypto/Crypto.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/DataDirectory.h"
#include "engine/log/Log.h"
#include "engine/secrets/ProtectedStore.h"
#include "engine/tasks/Awaiters.h"

namespace Drevikon::Core::Saves {

namespace {

using engine::Log;
using Blendora::SimpleDI::DiContainer;

}  // namespace

// --- the local file -----------------------------------------------------------------------

std::string GameStateSaveManager::SaveFilePath() const { return _file ? _file->Path().string() : std::string(); }

SnapshotFile& GameStateSaveManager::File() {
    if (!_file) {
        if (!_store) _store = engine::ProtectedStore::open(engine::io::dataDirectory());
        const bool sandbox = playerSessionData && playerSessionData->IsSandboxSession();
        std::string userId;
        if (playerSessionData && playerSessionData->SupabaseUserID()) userId = *playerSessionData->SupabaseUserID();
        const std::string name = SnapshotFile::FileNameFor(sandbox, userId);
        // What a write cut short by a crash left behind.
        engine::io::removeStaleTemporaryFiles(engine::io::dataDirectory(), name);
        _file = std::make_unique<SnapshotFile>(engine::io::dataDirectory(), name, _store);
    }
    return *_file;
}

bool GameStateSaveManager::CanGather() const {
    return _isGameLoaded && _link.lock() && DiContainer::Has<Blendora::Game::Field::FieldLogicModel>();
}

bool GameStateSaveManager::BoardHasElements() const {
    auto* board = DiContainer::TryGet<Blendora::Game::Field::FieldLogicModel>();
    return board && !board->FieldElements.empty();
}

std::optional<std::string> GameStateSaveManager::SealedSnapshotBytes(std::uint64_t& generation,
                                                                    const PlayerGameStateSnapshot* gathered) {
    InitializeDependencies();
    generation = _dirtyGeneration;
    ++_fileWrites;
    std::string text = gathered ? WriteSnapshotJson(*gathered) : WriteSnapshotJson(CreateSnapshot());
    if (const auto record = CloudBaseToKeep()) text = WithCloudBase(std::move(text), *record);
    auto sealed = File().Seal(text);
    if (!sealed) return std::nullopt;
    return std::string(engine::Crypto::textOf(*sealed));
}

void GameStateSaveManager::FinishWrite(bool ok, std::uint64_t generation, std::size_t bytes, bool immediate) {
    if (!ok) return;  // the flag stays: the next tick tries again
    if (generation == _dirtyGeneration) _isDirty = false;
    if (immediate)
        Log::info("[GameStateSaveManager] Immediate snapshot cifrado (AES-256/HMAC, " + std::to_string(bytes) + " bytes) guardado.");
    else
        Log::info("<color=#70FF70>[GameStateSaveManager] Snapshot cifrado (AES-256/HMAC, " + std::to_string(bytes) +
                  " bytes) guardado en " + SaveFilePath() + "</color>");
}

bool GameStateSaveManager::SaveSnapshotImmediate() {
    if (!CanGather() || !File().Writable()) return false;
    std::uint64_t generation = 0;
    std::optional<std::string> sealed;
    try {
        sealed = SealedSnapshotBytes(generation);
    } catch (const std::exception& e) {
        Log::error(std::string("[GameStateSaveManager] Immediate save error: ") + e.what());
        return false;
    }
    if (!sealed) {
        Log::error("[GameStateSaveManager] Immediate save error: the snapshot could not be sealed.");
        return false;
    }
    // The board's records of this moment go first: a start prefers them to the file's parts, and
    // the file's base is measured against the gold in them, so a run that ends between the two
    // writes never pairs this file with older records.
    if (auto* saves = DiContainer::TryGet<Blendora::Core::Services::IGameSaveService>())
        saves->WriteNowAndWait(Blendora::Core::Saves::GameSaveType::All);
    auto ok = std::make_shared<std::atomic<bool>>(false);
    _writer.post([path = File().Path(), bytes = *sealed, ok] {
        ok->store(SnapshotFile::WriteSealed(path, std::string_view(bytes)));
    });
    _writer.drain();
    if (!ok->load()) Log::error("[GameStateSaveManager] Immediate save error: the file could not be written.");
    FinishWrite(ok->load(), generation, sealed->size(), true);
    return ok->load();
}

engine::Task<bool> GameStateSaveManager::SaveSnapshotAsync(const PlayerGameStateSnapshot* gathered) {
    if (!CanGather() || !File().Writable()) co_return false;
    std::uint64_t generation = 0;
    const auto sealed = SealedSnapshotBytes(generation, gathered);
    if (!sealed) {
        Log::error("[GameStateSaveManager] Async save error: the snapshot could not be sealed.");
        co_return false;
    }
    // The board's records of this moment (gathered as this starts, in the frame the snapshot and
    // base were) are on disk before the file: see SaveSnapshotImmediate.
    // The path is this moment's too: the session may change while the records are written.
    const auto path = File().Path();
    if (auto* saves = DiContainer::TryGet<Blendora::Core::Services::IGameSaveService>())
        co_await saves->WriteNow(Blendora::Core::Saves::GameSaveType::All);
    // 0 pending, 1 written, 2 failed.
    auto state = std::make_shared<std::atomic<int>>(0);
    _writer.post([path, bytes = *sealed, state] {
        state->store(SnapshotFile::WriteSealed(path, std::string_view(bytes)) ? 1 : 2);
    });
    // The condition holds a plain pointer: g++ 12 may destroy a temporary of a co_await operand
    // twice, which must not reach a shared count. The state outlives the wait in this frame.
    const std::atomic<int>* written = state.get();
    co_await engine::waitUntil([written] { return written->load() != 0; });
    const bool ok = state->load() == 1;
    if (!ok) Log::error("[GameStateSaveManager] Async save error: the file could not be written.");
    FinishWrite(ok, generation, sealed->size(), false);
    co_return ok;
}

std::optional<CloudBaseRecord> GameStateSaveManager::CloudBaseToKeep() const {
    if (!playerSessionData || playerSessionData->IsSandboxSession()) return std::nullopt;
    // Kept from the first base on, also before the backend holds a game: a run killed before
    // its first synchronisation landed must not count the gold it spent as the backend's.
    if (!(_walletBaseKnown || _baseFromFile || _baseFromDevice)) return std::nullopt;
    CloudBaseRecord record;
    record.confirmed = {_cloudSnapshotStamp, _lastSyncedGold, _lastSyncedVirtualTarnel};
    if (_unconfirmedSend && !_unconfirmedSend->snapshotStamp.empty())
        record.unconfirmed = CloudBaseRecord::Base{_unconfirmedSend->snapshotStamp, _unconfirmedSend->gold,
                                                   _unconfirmedSend->virtualTarnel};
    return record;
}

void GameStateSaveManager::CarryCloudBase(const CloudBaseRecord& record) {
    // The cloud start did not reach the backend: changes are still measured from the base the
    // file kept, so what the last run could not send goes out once the backend answers again.
    _lastSyncedGold = record.confirmed.gold;
    _lastSyncedVirtualTarnel = record.confirmed.virtualTarnel;
    _cloudSnapshotStamp = record.confirmed.snapshotStamp;
    if (record.unconfirmed)
        _unconfirmedSend = UnconfirmedSend{record.unconfirmed->gold, record.unconfirmed->virtualTarnel,
                                           record.unconfirmed->snapshotStamp};
    _baseFromFile = true;
}

std::string GameStateSaveManager::GetLatestSnapshotJson() {
    InitializeDependencies();
    return WriteSnapshotJsonIndented(CreateSnapshot());
}

// --- the save loop ------------------------------------------------------------------------

engine::Task<> GameStateSaveManager::SaveLoop() {
    float periodicTimer = 0;
    for (;;) {
        co_await engine::delay(autoSaveIntervalSeconds);
        periodicTimer += autoSaveIntervalSeconds;
        try {
            co_await SaveTick(periodicTimer);
        } catch (const std::exception& e) {
            // One bad tick costs that tick only.
            Log::error(std::string("[GameStateSaveManager] Save loop tick failed: ") + e.what());
        }
    }
}

engine::Task<> GameStateSaveManager::SaveTick(float& periodicTimer) {
    // Nothing is written or sent before the cloud session has put the account's state in place.
    if (!CanGather() || !_cloudStartFinished) co_return;
    if (_isDirty) {
        co_await SaveSnapshotAsync();
        if (IsCloudEligible()) {
            co_await SyncSnapshotToCloudAsync();
            periodicTimer = 0;
        }
    } else if (periodicTimer >= PeriodicSyncSeconds) {
        periodicTimer = 0;
        if (IsCloudEligible()) {
            Log::info("[GameStateSaveManager] Ciclo periódico de 5 minutos: Refrescando saldos autoritativos con Supabase...");
            co_await SyncSnapshotToCloudAsync();
        }
    }
}

bool GameStateSaveManager::IsCloudEligible() const {
    return playerSessionData && !playerSessionData->IsSandboxSession() && Auth::DrevikonAuth::Instance().IsSignedIn();
}

bool GameStateSaveManager::CloudStartPending() const {
    if (!playerSessionData || playerSessionData->IsSandboxSession()) return false;
    return !(_isGameLoaded && _cloudStartFinished);
}

bool GameStateSaveManager::MaySync() const {
    if (playerSessionData && playerSessionData->IsSandboxSession()) return false;
    auto& auth = Auth::DrevikonAuth::Instance();
    return auth.Client() && auth.IsSignedIn();
}

}  // namespace Drevikon::Core::Saves
