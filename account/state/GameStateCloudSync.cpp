// GameStateSaveManager: sending the snapshot to the backend against a known wallet base, and
// learning the base again after a lost reply.
#include "account/state/GameStateSaveManager.h"

#include <algorithm>
#include <atomic>
#include <exception>

#include "account/auth/DrevikonAuth.h"
#include "account/state/CloudReplies.h"
#include "account/state/SnapshotGathering.h"
#include "account/state/SnapshotJson.h"
#include "board/services/user/UserServiceModel.h"
#include "engine/log/Log.h"
#include "engine/tasks/Awaiters.h"
#include "engine/tasks/Tasks.h"
#include "roster/materials/PlayerMaterialsInventory.h"
#include "roster/services/MorbleInventoryService.h"

namespace Drevikon::Core::Saves {

namespace {

using engine::Log;
using Json = nlohmann::ordered_json;
using Materials = Drevikon::Vozerud::Labor::PlayerMaterialsInventory;
using Roster = Drevikon::Vozerud::Services::MorbleInventoryService;

// Set for the life of a synchronisation; a cancelled one may end after its manager is gone.
struct SyncFlag {
    bool& flag;
    std::weak_ptr<void> owner;
    SyncFlag(bool& f, std::weak_ptr<void> life) : flag(f), owner(std::move(life)) { flag = true; }
    ~SyncFlag() {
        if (!owner.expired()) flag = false;
    }
};

}  // namespace

// --- synchronisation ----------------------------------------------------------------------

engine::Task<bool> GameStateSaveManager::RelearnCloudBase() {
    auto* client = Auth::DrevikonAuth::Instance().Client();
    if (!client) co_return false;
    const auto result = co_await client->rpc(LoadFunction, Json::object(), SnapshotFile::MaxBytes);
    if (!result.ok() || result.content.empty()) co_return false;
    std::string why;
    const auto reply = co_await ParseLoadReplyOffTheMainLoop(result.content, why);
    if (!reply) {
        Log::warning("[GameStateSaveManager] The backend's balances could not be read again: " + why);
        co_return false;
    }
    if (reply->serverTime && *reply->serverTime > 0) SynchronizeServerTime(*reply->serverTime);
    // Without balances there is nothing to measure deltas from: nothing is sent.
    if (!reply->wallet || !reply->wallet->gold) co_return false;
    const Json* shared = reply->sharedInventory ? &*reply->sharedInventory : nullptr;
    const std::string cloudStamp = reply->snapshot ? SnapshotStampOf(*reply->snapshot) : std::string();
    if (!_walletBaseKnown) {
        // The cloud start never reached the backend: the balances here are the device's, and
        // only what changed since the mark (the base the file kept, else the start's balances)
        // is the player's own. Take the backend's state under it.
        std::int64_t markGold = _lastSyncedGold, markVirtualTarnel = _lastSyncedVirtualTarnel;
        if (_unconfirmedSend && !cloudStamp.empty() && _unconfirmedSend->snapshotStamp == cloudStamp) {
            // The last run's lost call landed: what it sent is in the backend's balances.
            markGold = _unconfirmedSend->gold;
            markVirtualTarnel = _unconfirmedSend->virtualTarnel;
        }
        if (_userModel) {
            const std::int64_t v = reply->wallet->virtualTarnel.value_or(0);
            _userModel->SoftCurrency().SetValue(ReconciledBalance(*reply->wallet->gold, markGold, _userModel->SoftCurrency().Value()));
            _userModel->HardCurrency().SetValue(ReconciledBalance(v, markVirtualTarnel, _userModel->HardCurrency().Value()));
        }
        if (shared) {
            Materials::Instance().AcknowledgeDeltas(shared);
            if (auto* roster = Roster::Instance()) roster->ImportFromSharedInventory(shared);
        } else {
            Materials::Instance().RebaseSharedInventory(nullptr);
            if (auto* roster = Roster::Instance()) roster->RebaseSharedInventory(nullptr);
        }
        LearnWallet(*reply->wallet);
    } else if (_unconfirmedSend && !_unconfirmedSend->snapshotStamp.empty() && reply->snapshot &&
               SnapshotStampOf(*reply->snapshot) == _unconfirmedSend->snapshotStamp) {
        // The backend holds the snapshot of the call whose reply was lost: that call was
        // applied. Reconcile as its reply would have; every other change the backend holds stays.
        if (_userModel) {
            _userModel->SoftCurrency().SetValue(
                ReconciledBalance(*reply->wallet->gold, _unconfirmedSend->gold, _userModel->SoftCurrency().Value()));
            _userModel->HardCurrency().SetValue(ReconciledBalance(reply->wallet->virtualTarnel.value_or(0),
                                                                  _unconfirmedSend->virtualTarnel,
                                                                  _userModel->HardCurrency().Value()));
        }
        Materials::Instance().AcknowledgeDeltas(shared);
        if (auto* roster = Roster::Instance()) roster->AcknowledgeDeltas(shared);
        LearnWallet(*reply->wallet);
    } else {
        // The call did not land: the base stays, so the next deltas carry its changes again and
        // the backend adds them to whatever it holds now (another device's changes included).
        Log::info("[GameStateSaveManager] The last synchronisation did not reach the backend; its changes are sent again.");
    }
    _unconfirmedSend.reset();
    _cloudBaseStale = false;
    _cloudSnapshotStamp = cloudStamp;
    co_return true;
}

void GameStateSaveManager::HoldSyncForWalletCall(bool held) {
    _walletCallsHeld = held ? _walletCallsHeld + 1 : std::max(0, _walletCallsHeld - 1);
}

void GameStateSaveManager::AcceptServerWallet(std::optional<std::int64_t> gold, std::optional<std::int64_t> virtualTarnel,
                                              std::optional<std::int64_t> tarnel) {
    if (_walletBaseKnown && !_cloudBaseStale && !_isSyncing && _userModel) {
        if (gold) {
            _userModel->SoftCurrency().SetValue(ReconciledBalance(*gold, _lastSyncedGold, _userModel->SoftCurrency().Value()));
            _lastSyncedGold = *gold;
        }
        if (virtualTarnel) {
            _userModel->HardCurrency().SetValue(
                ReconciledBalance(*virtualTarnel, _lastSyncedVirtualTarnel, _userModel->HardCurrency().Value()));
            _lastSyncedVirtualTarnel = *virtualTarnel;
        }
        SaveUserRecord();
        // The base moved: the file follows at once, or records written meanwhile would carry the
        // moved gold beside the file's older base, which counts the call twice.
        MarkDirty();
        engine::Tasks::run([](GameStateSaveManager* self) -> engine::Task<> { co_await self->SaveSnapshotAsync(); }(this),
                           handle());
    }
    if (tarnel && _sources.refreshWalletDisplay) _sources.refreshWalletDisplay(*tarnel);
    MarkDirty();
}

engine::Task<bool> GameStateSaveManager::SyncSnapshotToCloudAsync() {
    if (_isSyncing) {
        Log::warning("[GameStateSaveManager] SyncSnapshotToCloudAsync skipped: another sync operation is already in progress.");
        co_return false;
    }
    if (_walletCallsHeld > 0) {
        Log::info("[GameStateSaveManager] Synchronisation put off: a shop call is changing the wallet.");
        co_return false;
    }
    if (!MaySync() || !CanGather()) co_return false;
    SyncFlag syncing(_isSyncing, lifeToken());
    auto* client = Auth::DrevikonAuth::Instance().Client();
    const auto link = _link;
    Json params = Json::object();
    PlayerGameStateSnapshot snapshot;
    std::int64_t gold0 = 0, vt0 = 0;
    bool baseKnown = false;
    try {
        // No delta leaves before a base is known, and none after an unknown outcome before the
        // base is learnt again: what the backend already applied is never sent twice.
        if (!_walletBaseKnown || _cloudBaseStale) {
            const bool learnt = co_await RelearnCloudBase();
            if (!learnt || !link.lock() || _link.lock() != link.lock()) co_return false;
        }
        snapshot = CreateSnapshot();
        Json shared = Materials::Instance().ExportToSharedInventory();
        if (auto* roster = Roster::Instance()) roster->ExportToSharedInventory(&shared);
        gold0 = _userModel ? _userModel->SoftCurrency().Value() : _lastSyncedGold;
        vt0 = _userModel ? _userModel->HardCurrency().Value() : _lastSyncedVirtualTarnel;
        baseKnown = _walletBaseKnown;
        const Json walletDelta = {{"delta_gold", baseKnown ? gold0 - _lastSyncedGold : 0},
                                  {"delta_virtual_tarnel", baseKnown ? vt0 - _lastSyncedVirtualTarnel : 0}};
        Json deltas = Json::object();
        Materials::Instance().ExportDeltas(&deltas);
        if (auto* roster = Roster::Instance()) roster->ExportDeltas(&deltas);
        params["p_session_seed"] = _sessionSeed;
        params["p_save_version"] = snapshot.header.saveVersion;
        params["p_is_offline_play"] = snapshot.header.isOfflinePlay;
        params["p_snapshot"] = SnapshotToJson(snapshot);
        params["p_wallet_delta"] = walletDelta;
        params["p_inventory_deltas"] = deltas;
        params["p_shared_inventory"] = shared;
        params["p_wallet"] = walletDelta;
    } catch (const std::exception& e) {
        Log::error(std::string("[GameStateSaveManager] Cloud sync exception: ") + e.what());
        co_return false;
    }
    // Until a usable reply says what the backend did, the base counts as unknown.
    _cloudBaseStale = true;
    const std::string sentStamp = SnapshotStampOf(params["p_snapshot"]);
    const std::uint64_t fileWritesBefore = _fileWrites;
    if (baseKnown) {
        _unconfirmedSend = UnconfirmedSend{gold0, vt0, sentStamp};
        // The file names the call before it leaves, with the snapshot it carries: a run that
        // ends while the call is in flight, or after it landed and before the next save, starts
        // again knowing the backend may hold that snapshot, and the base it was measured from.
        co_await SaveSnapshotAsync(&snapshot);
    }
    // No file but this call's own was written since the snapshot was gathered.
    const bool fileHoldsTheSent = _fileWrites <= fileWritesBefore + 1;
    const std::uint64_t fileWritesAtSend = _fileWrites;
    const auto result = co_await client->rpc(SyncFunction, std::move(params));
    if (!result.ok() || result.content.empty()) {
        Log::error("[GameStateSaveManager] Cloud sync exception: " +
                   (result.ok() ? std::string("empty reply") : result.error.message));
        co_return false;
    }
    if (!link.lock() || _link.lock() != link.lock()) co_return true;  // the scene went meanwhile
    std::string why;
    const auto reply = ParseSyncReply(result.content, why);
    if (!reply) {
        Log::warning("[GameStateSaveManager] Reconcile sync response warning: " + why);
        co_return true;
    }
    if (reply->serverTime && *reply->serverTime >= 1) SynchronizeServerTime(*reply->serverTime);
    if (reply->wallet) {
        const std::int64_t g = reply->wallet->gold.value_or(gold0);
        const std::int64_t v = reply->wallet->virtualTarnel.value_or(vt0);
        if (_userModel) {
            _userModel->SoftCurrency().SetValue(ReconciledBalance(g, gold0, _userModel->SoftCurrency().Value()));
            _userModel->HardCurrency().SetValue(ReconciledBalance(v, vt0, _userModel->HardCurrency().Value()));
        }
        _lastSyncedGold = g;
        _lastSyncedVirtualTarnel = v;
        _walletBaseKnown = true;
        if (_sources.refreshWalletDisplay) _sources.refreshWalletDisplay(reply->wallet->tarnel.value_or(0));
    } else if (baseKnown) {
        // Answered without balances: what was sent is applied, so it is the new base.
        _lastSyncedGold = gold0;
        _lastSyncedVirtualTarnel = vt0;
    }
    const Json* shared = reply->sharedInventory ? &*reply->sharedInventory : nullptr;
    Materials::Instance().AcknowledgeDeltas(shared);
    if (auto* roster = Roster::Instance()) roster->AcknowledgeDeltas(shared);
    _unconfirmedSend.reset();
    _cloudBaseStale = false;
    _cloudSnapshotStamp = sentStamp;
    Log::info("<color=#00FFAA>[GameStateSaveManager] Cloud snapshot synced successfully via atomic deltas.</color>");
    // The file names the snapshot the backend now holds and the base measured from it: records
    // written meanwhile carry the reconciled gold, which the file's older base would count twice.
    // It holds that very snapshot unless a newer one was written meanwhile (a pause, say).
    if (link.lock() && _link.lock() == link.lock())
        co_await SaveSnapshotAsync(fileHoldsTheSent && _fileWrites == fileWritesAtSend ? &snapshot : nullptr);
    co_return true;
}

}  // namespace Drevikon::Core::Saves
