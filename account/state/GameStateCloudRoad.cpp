// GameStateSaveManager: the cloud session start (the snapshot from the backend, or the local
// fallback) and the wallet base learnt with it.
#include "account/state/GameStateSaveManager.h"

#include <algorithm>
#include <exception>
#include <limits>

#include "account/auth/DrevikonAuth.h"
#include "account/auth/PlayerSessionData.h"
#include "account/state/CloudReplies.h"
#include "account/state/SnapshotApplying.h"
#include "account/state/SnapshotJson.h"
#include "board/field/FieldLogicModel.h"
#include "board/saves/FieldData.h"
#include "board/saves/InventoryData.h"
#include "board/saves/UserData.h"
#include "board/services/user/UserServiceModel.h"
#include "core/di/DiContainer.h"
#include "core/services/IGameLoadService.h"
#include "core/services/IGameSaveService.h"
#include "engine/log/Log.h"
#include "engine/tasks/Awaiters.h"
#include "engine/tasks/Tasks.h"
#include "mall/buildings/MallBuildingService.h"
#include "orders/pool/CustomerPoolManager.h"
#include "roster/materials/PlayerMaterialsInventory.h"
#include "roster/services/MorbleInventoryService.h"

namespace Drevikon::Core::Saves {

namespace {

using engine::Log;
using Blendora::SimpleDI::DiContainer;
using Json = nlohmann::ordered_json;
using Materials = Drevikon::Vozerud::Labor::PlayerMaterialsInventory;
using Roster = Drevikon::Vozerud::Services::MorbleInventoryService;
using Mall = Drevikon::Mall::MallBuildingService;

std::string withThousands(std::int64_t value) {
    std::string digits = std::to_string(value < 0 ? -(value + 1) + 1 : value);
    if (value < 0 && value == std::numeric_limits<std::int64_t>::min()) digits = "9223372036854775808";
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits still to come are a multiple of three: 1000000 has
        // six left after its first digit and three after its fourth, which gives 1,000,000.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

// Saturates instead of wrapping: a server balance of 3,000,000,000 becomes 2,147,483,647, not a
// negative number.
std::int32_t toInt32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

// --- the cloud session start --------------------------------------------------------------

engine::Task<std::optional<LoadReply>> GameStateSaveManager::ParseLoadReplyOffTheMainLoop(const std::string& content,
                                                                                        std::string& why) {
    // Only the parse runs on the worker; the switch back comes before the return, so the caller
    // touches the game's models on the main thread. Both parameters are references used across the
    // awaits, so the caller must keep them alive until the task ends.
    co_await engine::switchToWorker();
    auto reply = ParseLoadReply(content, why);
    co_await engine::switchToMainThread();
    co_return reply;
}

void GameStateSaveManager::SaveUserRecord() {
    // The save is started and not awaited, so the caller goes on before the record is written.
    // Without a save service nothing happens.
    if (auto* saves = DiContainer::TryGet<Blendora::Core::Services::IGameSaveService>())
        engine::Tasks::run(saves->Save(Blendora::Core::Saves::GameSaveType::User));
}

void GameStateSaveManager::HoldWalletBaseAtDeviceBalances() {
    // What the load did not apply (a vTARNEL of 0, a snapshot refused) stays on the device but
    // is no change of the player's: measured from here, it is never sent as a delta.
    if (!_walletBaseKnown || !_userModel) return;
    // Needs LearnWallet first and the final balances already in the model. With 500 gold on the
    // server and 800 kept on the device, the base moves from 500 to 800, so the next delta is 0
    // and not +300.
    _lastSyncedGold = _userModel->SoftCurrency().Value();
    _lastSyncedVirtualTarnel = _userModel->HardCurrency().Value();
}

void GameStateSaveManager::LearnWallet(const CloudWallet& wallet) {
    _lastSyncedGold = wallet.gold.value_or(DefaultGold);
    _lastSyncedVirtualTarnel = wallet.virtualTarnel.value_or(0);
    // Gold alone decides whether the base is known. Without it the two values above are only
    // placeholders, and a synchronisation learns the base again before it sends a delta. A missing
    // virtual balance just counts as 0.
    _walletBaseKnown = wallet.gold.has_value();
}

engine::Task<> GameStateSaveManager::WaitForBoardElements() {
    auto* board = DiContainer::TryGet<Blendora::Game::Field::FieldLogicModel>();
    // Waits at most 20 times 0.15 s, about three seconds, and then returns whether or not the
    // board has elements. The board is looked up again after each delay, since the one held before
    // may be gone by then.
    for (int i = 0; i < 20 && board && board->FieldElements.empty(); ++i) {
        co_await engine::delay(0.15f);
        board = DiContainer::TryGet<Blendora::Game::Field::FieldLogicModel>();
    }
}

engine::Task<> GameStateSaveManager::LoadSnapshotFromCloudAsync() { co_await InitializeCloudSessionAsync(); }

engine::Task<> GameStateSaveManager::InitializeCloudSessionAsync() {
    co_await engine::waitUntil([] {
        return DiContainer::Has<Blendora::Game::Services::UserServiceModel>() &&
               DiContainer::Has<Blendora::Game::Field::FieldLogicModel>();
    });
    InitializeDependencies();
    // Stays false when the cloud road declines or throws, and both lead to the local fallback.
    // True means the start is settled, even if no snapshot was applied.
    bool done = false;
    if (IsCloudEligible()) {
        if (playerSessionData->UserProfile && !playerSessionData->UserProfile->KavrinAddress.empty())
            engine::Tasks::run(Orders::CustomerPoolManager::Instance().InitializePlayerWalletAsync(
                playerSessionData->UserProfile->KavrinAddress));
        if (auto* roster = Roster::Instance()) engine::Tasks::run(roster->RefreshVozerudFromCloudAsync(), roster->handle());
        Log::info("<color=#00FFFF>[GameStateSaveManager] Conectando con Supabase Cloud Session (" +
                  playerSessionData->SupabaseUserID().value_or("") + ")...</color>");
        try {
            done = co_await RunCloudRoad();
        } catch (const std::exception& e) {
            Log::error(std::string("[GameStateSaveManager] Excepción al cargar snapshot de Supabase: ") + e.what() +
                       ". Usando respaldo local.");
        }
    }
    if (!done) co_await RunLocalFallback();
    // A base from the backend comes first, then one carried over from the file, then the device's
    // balances. If the start marks 1,000 gold, the player drops to 900 and the backend later
    // answers 1,500, RelearnCloudBase arrives at 1,500 + (900 - 1,000) = 1,400.
    if (!_walletBaseKnown && !_baseFromFile && _userModel) {
        // No base from the backend: the balances now are the mark later changes are measured from.
        _lastSyncedGold = _userModel->SoftCurrency().Value();
        _lastSyncedVirtualTarnel = _userModel->HardCurrency().Value();
        _baseFromDevice = true;
    }
    // Set last, on the cloud and the local path alike, once the base or its mark is in place.
    _cloudStartFinished = true;
}

// Each return of false comes before anything of the reply is used, so the local fallback starts
// from untouched state. Once the reply has been parsed the method returns true, even when it
// refuses the snapshot.
engine::Task<bool> GameStateSaveManager::RunCloudRoad() {
    auto* client = Auth::DrevikonAuth::Instance().Client();
    if (!client) co_return false;
    const auto result = co_await client->rpc(LoadFunction, Json::object(), SnapshotFile::MaxBytes);
    if (!result.ok() || result.content.empty()) {
        Log::warning("[GameStateSaveManager] load_pellucine_snapshot sin respuesta utilizable. Usando respaldo local.");
        co_return false;
    }
    std::string why;
    const auto reply = co_await ParseLoadReplyOffTheMainLoop(result.content, why);
    if (!reply) {
        Log::error("[GameStateSaveManager] Excepción al cargar snapshot de Supabase: " + why + ". Usando respaldo local.");
        co_return false;
    }
    if (reply->serverTime && *reply->serverTime > 0) SynchronizeServerTime(*reply->serverTime);
    const CloudWallet wallet = reply->wallet.value_or(CloudWallet{});
    const std::int64_t gold = wallet.gold.value_or(DefaultGold);
    const std::int64_t vtarnel = wallet.virtualTarnel.value_or(0);
    const std::int64_t tarnel = wallet.tarnel.value_or(0);
    // Comes before every branch, because HoldWalletBaseAtDeviceBalances does nothing until a base
    // is known.
    if (reply->wallet) LearnWallet(*reply->wallet);
    const Json* shared = reply->sharedInventory ? &*reply->sharedInventory : nullptr;
    const std::string userId = playerSessionData->SupabaseUserID().value_or("");

    if (reply->exists != LoadReply::Exists::No) {
        // Only an explicit "exists": false makes a new player; anything else keeps what is here.
        if (reply->snapshotUnreadable) {
            Log::error("[GameStateSaveManager] El snapshot de la nube no se pudo leer; no se aplica nada.");
            HoldWalletBaseAtDeviceBalances();
            // True keeps the local fallback from running as well, so the models stay as they are.
            co_return true;
        }
        // No snapshot, a null one, an empty string and {} all count as an account without a stored
        // game. The local board stays, and only the wallet's gold and the shared inventory are
        // taken over.
        const bool emptySnapshot = !reply->snapshot || (reply->snapshot->is_object() && reply->snapshot->empty());
        if (emptySnapshot) {
            if (_userModel && reply->wallet && wallet.gold) {
                // The virtual balance is not applied here. The hold below moves its base to the
                // device's value, so the difference does not leave as a delta.
                _userModel->SoftCurrency().SetValue(toInt32(gold));
                SaveUserRecord();
            }
            // The backend's shared inventory is the truth of materials and consumables here too.
            if (shared) {
                Materials::Instance().ImportFromSharedInventory(shared);
                if (auto* roster = Roster::Instance()) roster->ImportFromSharedInventory(shared);
            }
            HoldWalletBaseAtDeviceBalances();
            if (_sources.refreshWalletDisplay) _sources.refreshWalletDisplay(tarnel);
            co_return true;
        }
        const SnapshotReadResult read = ReadSnapshot(*reply->snapshot);
        // Has to run before the snapshot is applied and saved: it compares the current balances
        // with the base in the local file, and applying would replace the first while saving would
        // replace the second. When it returns true, it has already applied, saved and sent the
        // local game.
        if (read.status == SnapshotReadStatus::Ok && co_await KeepNewerLocalFile(*reply)) co_return true;
        // Noted before the status is checked, since a snapshot refused here is still the one the
        // backend holds.
        _cloudSnapshotStamp = SnapshotStampOf(*reply->snapshot);
        if (read.status != SnapshotReadStatus::Ok) {
            if (read.status == SnapshotReadStatus::Invalid)
                Log::error("[GameStateSaveManager] El snapshot de la nube no es válido: " + read.error);
            HoldWalletBaseAtDeviceBalances();
            co_return true;
        }
        // Without a wallet in the reply the player's balances stay as they are.
        const std::int64_t applyGold = wallet.gold ? gold : (_userModel ? _userModel->SoftCurrency().Value() : gold);
        const bool applied = ApplySnapshot(&*read.snapshot, applyGold, wallet.virtualTarnel ? vtarnel : 0, tarnel, shared);
        HoldWalletBaseAtDeviceBalances();
        // A snapshot that could not be applied is not followed by a save, so this road leaves the
        // local file as it was.
        if (!applied) co_return true;
        if (!read.snapshot->board.elements.empty()) {
            co_await SaveSnapshotAsync();
        } else {
            // The cloud game has an empty board, so the local one is sent up in its place.
            // Gathering too early would send another empty board, hence the wait; if nothing has
            // appeared by its end, nothing is saved or sent.
            co_await WaitForBoardElements();
            if (BoardHasElements()) {
                Log::info("<color=#FFAA00>[GameStateSaveManager] Curando snapshot vacío en nube con el tablero local poblado...</color>");
                MarkDirty();
                co_await SaveSnapshotAsync();
                co_await SyncSnapshotToCloudAsync();
            }
        }
        Log::info("<color=#70FF70>[GameStateSaveManager] Snapshot cloud restaurado exitosamente (" + userId +
                  "). Oro: " + withThousands(gold) + ", TARNEL: " + std::to_string(tarnel) + "</color>");
        co_return true;
    }

    // A device whose first synchronisations never landed holds the account's only game: it stays,
    // and the gold it spent stays spent.
    if (co_await KeepNewerLocalFile(*reply)) co_return true;
    Log::info("<color=#00FFCC>[GameStateSaveManager] ¡Nuevo jugador detectado! Asignando " + withThousands(gold) +
              " de Oro inicial de wallet global...</color>");
    // Only after the check above, which reads this very file. From here on, what an earlier game
    // left on the device is cleared or replaced, so that the first snapshot does not carry it.
    File().Remove();
    if (auto* mall = Mall::Instance()) mall->ResetToDefaults();
    if (shared) {
        Materials::Instance().ImportFromSharedInventory(shared);
        if (auto* roster = Roster::Instance()) roster->ImportFromSharedInventory(shared);
    } else {
        Materials::Instance().ResetToZero();
        if (auto* roster = Roster::Instance()) roster->ApplySnapshotData(nullptr, -1, -1);
    }
    if (_userModel) {
        // Unlike the empty-snapshot case, a new player takes both balances, a virtual balance of 0
        // included.
        _userModel->SoftCurrency().SetValue(toInt32(gold));
        _userModel->HardCurrency().SetValue(toInt32(vtarnel));
        SaveUserRecord();
    }
    // Matters when a balance was clamped: 3,000,000,000 gold is held as 2,147,483,647, and
    // measured from the server's figure the difference would leave as a loss of 852,516,353.
    HoldWalletBaseAtDeviceBalances();
    // Gives the board time to fill, so that the first snapshot has its elements. Saving and
    // sending go ahead even if it is still empty.
    co_await WaitForBoardElements();
    MarkDirty();
    co_await SaveSnapshotAsync();
    co_await SyncSnapshotToCloudAsync();
    if (_sources.refreshWalletDisplay) _sources.refreshWalletDisplay(tarnel);
    Log::info("<color=#70FF70>[GameStateSaveManager] Snapshot inicial cloud creado exitosamente para usuario " + userId +
              ".</color>");
    co_return true;
}

// Decides whether the local file continues the game the backend holds. It does when the backend's
// stamp equals one in the file's record, either the confirmed one or that of a call whose outcome
// is unknown. A snapshot from another device has a different stamp, finds no base, and the caller
// goes on with the backend's state.
engine::Task<bool> GameStateSaveManager::KeepNewerLocalFile(const LoadReply& reply) {
    // A backend that says it holds no game matches only a base learnt while it held none.
    const bool holdsNone = reply.exists == LoadReply::Exists::No;
    if ((!holdsNone && !reply.snapshot) || !reply.wallet || !reply.wallet->gold || !_userModel) co_return false;
    const std::string cloudStamp = holdsNone ? std::string() : SnapshotStampOf(*reply.snapshot);
    // A snapshot without a stamp can't be identified. Its empty stamp would otherwise match a base
    // learnt while the backend held no game, and the local file would wrongly win.
    if (cloudStamp.empty() && !holdsNone) co_return false;
    const auto read = File().Read();
    if (read.status != SnapshotFile::ReadResult::Status::Read) co_return false;
    const auto record = ReadCloudBase(read.text);
    const auto base = record ? record->BaseFor(cloudStamp) : std::nullopt;
    if (!base) co_return false;
    const SnapshotReadResult local = ReadSnapshotJson(read.text);
    if (local.status != SnapshotReadStatus::Ok) co_return false;
    // The backend's balances plus what this device changed since the base: the gold the kept
    // board cost stays spent.
    const CloudWallet& wallet = *reply.wallet;
    // With a base of 1,000, 700 on the device and 1,200 on the server, this gives 1,200 + (700 -
    // 1,000) = 900: the 300 spent stays spent and the 200 gained elsewhere is kept.
    const std::int32_t gold = ReconciledBalance(*wallet.gold, base->gold, _userModel->SoftCurrency().Value());
    const std::int32_t virtualTarnel =
        ReconciledBalance(wallet.virtualTarnel.value_or(0), base->virtualTarnel, _userModel->HardCurrency().Value());
    const Json* shared = reply.sharedInventory ? &*reply.sharedInventory : nullptr;
    if (!ApplySnapshot(&*local.snapshot, gold, virtualTarnel, wallet.tarnel.value_or(0), shared, LocalSnapshotParts()))
        co_return false;
    // Also 0: a base was learnt from this account, so the balance is the account's own.
    _userModel->HardCurrency().SetValue(virtualTarnel);
    SaveUserRecord();
    // The base is the server's own balance here, not the device's. In the example above that is
    // 1,200 against 900 on the device, so the synchronisation below sends -300. Holding the base
    // at the device's balances would lose that delta.
    LearnWallet(wallet);
    // Set before the save, so the file is written knowing which snapshot the backend holds, even
    // if the synchronisation after it fails.
    _cloudSnapshotStamp = cloudStamp;
    Log::info("[GameStateSaveManager] Local snapshot kept: the backend holds no newer game than this file, so it is sent "
              "with what the last run could not send.");
    MarkDirty();
    co_await SaveSnapshotAsync();
    co_await SyncSnapshotToCloudAsync();
    co_return true;
}

SnapshotParts GameStateSaveManager::LocalSnapshotParts() {
    // On this device the board's records are written every few seconds and before every write of
    // the snapshot: a record the board started from is at least as new as the snapshot, and the
    // wallet beside it (also a record) only matches that record. The snapshot brings the rest.
    SnapshotParts parts;
    auto* load = DiContainer::TryGet<Blendora::Core::Services::IGameLoadService>();
    if (!load) return parts;
    // True asks the snapshot for that part, false leaves the board's own record in charge.
    // RunLocalFallback also reads this one as the sign of a new player, since it is tied to the
    // profile record.
    parts.energy = !load->RecordWasRead<Blendora::Game::User::UserData>();
    parts.board = !load->RecordWasRead<Blendora::Game::Field::FieldData>();
    parts.storage = !load->RecordWasRead<Blendora::Game::Factories::Inventory::InventoryData>();
    return parts;
}

// Starts from the device's file when the cloud road gave nothing. A missing file is created from
// the current state; a rejected or unreadable one is left in place, since those paths return
// before the save. Exceptions end here, so InitializeCloudSessionAsync still sets its mark and
// finishes.
engine::Task<> GameStateSaveManager::RunLocalFallback() {
    try {
        auto read = File().Read();
        if (read.status == SnapshotFile::ReadResult::Status::Missing) {
            // Only a new player gets the starting gold: one whose profile record was read is not.
            const bool newPlayer = LocalSnapshotParts().energy;
            // Tops up a new player who has less than 1,000,000: 250 gold becomes DefaultGold,
            // while 1,000,000 or more is left alone.
            if (newPlayer && _userModel && _userModel->SoftCurrency().Value() <= 999'999)
                _userModel->SoftCurrency().SetValue(DefaultGold);
            co_await SaveSnapshotAsync();
            Log::info(newPlayer ? "[GameStateSaveManager] Primer snapshot local creado con 1,000,000 Oro."
                                : "[GameStateSaveManager] Primer snapshot local creado desde los registros del tablero.");
            co_return;
        }
        if (read.status == SnapshotFile::ReadResult::Status::Rejected) co_return;
        // Taken up before the snapshot is checked, so the stored base counts even when the
        // snapshot is refused just below, and before the save at the end writes the file again.
        if (IsCloudEligible())
            if (const auto record = ReadCloudBase(read.text)) CarryCloudBase(*record);
        const SnapshotReadResult snapshot = ReadSnapshotJson(read.text);
        if (snapshot.status != SnapshotReadStatus::Ok) {
            if (snapshot.status == SnapshotReadStatus::Invalid)
                Log::error("[GameStateSaveManager] Error cargando snapshot local: " + snapshot.error);
            co_return;
        }
        // The device's current balances are handed back in, so the wallet does not come from the
        // file. The fixed amounts apply only when there is no user model.
        const std::int64_t gold = _userModel ? _userModel->SoftCurrency().Value() : DefaultGold;
        const std::int64_t vtarnel = _userModel ? _userModel->HardCurrency().Value() : 1'000;
        // With no reply to draw on, the third balance is 0 and there is no shared inventory. A
        // failed apply returns before the save, which keeps the file as it was read.
        if (!ApplySnapshot(&*snapshot.snapshot, gold, vtarnel, 0, nullptr, LocalSnapshotParts())) co_return;
        Log::info("[GameStateSaveManager] Snapshot local cifrado cargado desde " + SaveFilePath() + ".");
        co_await SaveSnapshotAsync();
    } catch (const std::exception& e) {
        Log::error(std::string("[GameStateSaveManager] Error cargando snapshot local: ") + e.what());
    }
}

}  // namespace Drevikon::Core::Saves
