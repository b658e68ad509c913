/*
 * Runs the life of the one save manager: it outlasts scene changes, notices when a main scene is
 * up, arms itself for that scene and lets go when the scene ends. update() finds the scene's bus
 * and creates a link object; then the loaded message or a timed poll, whichever comes first, leads
 * to Arm(), which resets the account's sync state, subscribes to changes and begins the cloud
 * start. From then on changes raise the dirty flag and its generation, which the save loop and the
 * file writes read. The server-corrected clock kept here dates the snapshots, and CreateSnapshot
 * keeps their stamps rising.
 */
#include "account/state/GameStateSaveManager.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <exception>
#include <string_view>
#include <system_error>

#include "account/auth/PlayerSessionData.h"
#include "account/state/GameStateSceneLink.h"
#include "account/state/SnapshotApplying.h"
#include "account/state/SnapshotGathering.h"
#include "board/generators/FieldGeneratorElementExtensions.h"
#include "board/messages/CellUnlockedMessage.h"
#include "board/messages/CreateElementMessage.h"
#include "board/messages/EnergyRestoredMessage.h"
#include "board/messages/GeneratorOpenedMessage.h"
#include "board/messages/GeneratorRestoredMessage.h"
#include "board/messages/LevelUpMessage.h"
#include "board/messages/LevelUpdatedMessage.h"
#include "board/messages/LoadedGameMessage.h"
#include "board/messages/MergeElementsMessage.h"
#include "board/messages/MoveElementMessage.h"
#include "board/messages/RemoveElementMessage.h"
#include "board/messages/RemoveFromInventoryMessage.h"
#include "board/messages/SplitElementMessage.h"
#include "board/messages/SwapElementsMessage.h"
#include "board/messages/UnlockElementMessage.h"
#include "board/messages/UpdateStockMessage.h"
#include "board/services/user/UserServiceModel.h"
#include "core/di/DiContainer.h"
#include "core/messages/IMessageBus.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/Crypto.h"
#include "engine/globals/GlobalResets.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/GameObject.h"
#include "engine/tasks/Awaiters.h"
#include "engine/tasks/Tasks.h"
#include "mall/buildings/MallBuildingService.h"
#include "roster/labour/LaborShiftService.h"
#include "roster/materials/PlayerMaterialsInventory.h"
#include "roster/services/MorbleInventoryService.h"
#include "roster/state/GameClock.h"
#include "roster/state/GameStateDirtyMarker.h"

namespace Drevikon::Core::Saves {

namespace {

using engine::Log;
using Blendora::SimpleDI::DiContainer;
using Json = nlohmann::ordered_json;
using Clock = Drevikon::Vozerud::GameClock;
using Materials = Drevikon::Vozerud::Labor::PlayerMaterialsInventory;
using Roster = Drevikon::Vozerud::Services::MorbleInventoryService;
using Labor = Drevikon::Vozerud::Labor::LaborShiftService;
using Mall = Drevikon::Mall::MallBuildingService;
namespace Messages = Blendora::Game::Messages;

// Year 9999: any later "server time" is no clock.
constexpr std::int64_t LatestUnixSeconds = 253'402'300'799;

// Null before awake() and again after onDestroy(), so the callbacks below look the manager up on
// each call and test the result instead of keeping a pointer.
GameStateSaveManager*& instanceSlot() {
    static GameStateSaveManager* instance = nullptr;
    return instance;
}

std::string newSeed() {
    std::uint8_t bytes[16] = {};
    if (!engine::Crypto::randomBytes(bytes)) {
        // A seed only tells installations apart; the clock will do when no random source answers.
        const auto now = static_cast<std::uint64_t>(Clock::DeviceUtcTicks());
        // Lowest byte first: bits 0 to 7 go to bytes[0], bits 56 to 63 to bytes[7], so the
        // fast-changing part of the clock is kept.
        for (int i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(now >> (8 * i));
    }
    return engine::hexEncode(bytes);
}

}  // namespace

GameStateSaveManager* GameStateSaveManager::Instance() { return instanceSlot(); }

// Static, so that callers need no manager: without one the device clock answers uncorrected.
std::int64_t GameStateSaveManager::AuthoritativeUtcTicksNow() {
    if (auto* manager = Instance()) return manager->CurrentAuthoritativeUtcTicks();
    return Clock::DeviceUtcTicks();
}

// --- life cycle ---------------------------------------------------------------------------

void GameStateSaveManager::awake() {
    // A duplicate leaves before it touches the slot. Its start(), update() and onDestroy() compare
    // Instance() with this for the same reason: its end must not unbind what the real manager
    // bound.
    if (Instance() && Instance() != this) {
        gameObject().destroy();
        return;
    }
    instanceSlot() = this;
    gameObject().dontDestroyOnLoad();
    if (!playerSessionData)
        Log::error("[GameStateSaveManager] 'playerSessionData' no esta asignado en el Inspector. Es obligatorio: sin el no "
                   "hay sincronizacion con la nube ni deteccion de sesion sandbox.");
    // The seed is made once and saved at once, so later runs on this installation stamp their
    // snapshots with the same one.
    _sessionSeed = engine::Prefs::getString(SeedPreference, "");
    if (_sessionSeed.empty()) {
        _sessionSeed = newSeed();
        engine::Prefs::setString(SeedPreference, _sessionSeed);
        engine::Prefs::save();
    }
}

void GameStateSaveManager::start() {
    if (Instance() != this) return;
    // One game clock for the whole game: shifts, snapshot stamps and the board's generators.
    Clock::Bind([] { return AuthoritativeUtcTicksNow(); });
    Blendora::Game::Helpers::FieldGeneratorElementExtensions::SetCurrentTimeProvider([] {
        if (auto* manager = Instance()) return manager->CurrentAuthoritativeUnixSeconds();
        return (Clock::DeviceUtcTicks() - Clock::UnixEpochTicks) / Clock::TicksPerSecond;
    });
    Vozerud::GameStateDirtyMarker::Bind([] {
        if (auto* manager = Instance()) manager->MarkDirty();
    });
    // The interval is also what SaveLoop adds to its periodic timer at each tick; with zero that
    // timer would never reach PeriodicSyncSeconds.
    if (autoSaveEnabled && autoSaveIntervalSeconds > 0) _loopTask = engine::Tasks::run(SaveLoop(), handle());
}

// Polls for a scene until one is found. _arming then blocks further attempts, so one scene gets
// one link, one listener and one wait; OnMainSceneGone() clears it and the search begins again.
void GameStateSaveManager::update() {
    if (Instance() != this || _isGameLoaded || _arming) return;
    // A main scene is up when the container holds its bus.
    auto* bus = DiContainer::TryGet<Blendora::Core::Messages::IMessageBus>();
    if (!bus) return;
    _arming = true;
    _messageBus = bus;
    auto& object = engine::GameObject::create("GameStateSceneLink");
    auto* link = &object.add<GameStateSceneLink>();
    _link = link->handleAs<GameStateSceneLink>();
    // The listener keeps the link's handle and compares it with the current one, so a message from
    // an earlier scene cannot arm the manager for a later one. The _isGameLoaded test stops a
    // second arming when the poll got there first.
    bus->AddListener<Messages::LoadedGameMessage>([link = _link](const Messages::LoadedGameMessage&) {
        auto* manager = Instance();
        if (manager && link.lock() && manager->_link.lock() == link.lock() && !manager->_isGameLoaded) manager->Arm();
    });
    // Owned by the manager, and stopped when the scene goes.
    _loadedWaitTask = engine::Tasks::run(WaitForLoadedGame(_link), handle());
}

// The second way to Arm(), for a scene whose loaded message does not arrive. It arms as soon as
// the board has elements, and also when the time runs out, so a board that stays empty still gets
// its saves.
engine::Task<> GameStateSaveManager::WaitForLoadedGame(engine::Handle<GameStateSceneLink> link) {
    float elapsed = 0;
    while (!_isGameLoaded && elapsed < LoadedGameTimeoutSeconds) {
        co_await engine::delay(LoadedGamePollSeconds);
        elapsed += LoadedGamePollSeconds;
        if (BoardHasElements()) break;
    }
    // The scene may have changed or the message may have armed the manager during the last delay,
    // so both are checked again after the wait.
    if (!_isGameLoaded && link.lock() && _link.lock() == link.lock()) Arm();
}

void GameStateSaveManager::Arm() {
    // CanGather() can pass from here on, but SaveTick still holds back until _cloudStartFinished
    // is set, so the loop does not save a state the account's own is about to replace.
    _isGameLoaded = true;
    _cloudStartFinished = false;
    // A new main scene may be another account's: its base is learnt afresh, its file is its own.
    _walletBaseKnown = false;
    _cloudBaseStale = false;
    _unconfirmedSend.reset();
    // Only starting values: CloudBaseToKeep() writes no base until one of the three flags, cleared
    // here too, says that a base is known.
    _lastSyncedGold = DefaultGold;
    _lastSyncedVirtualTarnel = 1'000;
    _cloudSnapshotStamp.clear();
    _baseFromFile = false;
    _baseFromDevice = false;
    // File() takes the name from the session's user when it next opens the file. Keeping the old
    // object would write this account's snapshot into the previous account's file.
    _file.reset();
    InitializeDependencies();
    SubscribeDirtyListeners();
    _cloudStartTask = engine::Tasks::run(InitializeCloudSessionAsync(), handle());
}

// The waiting tasks are cancelled before the pointers into the scene are cleared. With
// _isGameLoaded false, CanGather() refuses saves until the next scene is armed.
void GameStateSaveManager::OnMainSceneGone() {
    UnsubscribeDirtyListeners();
    _loadedWaitTask.cancel();
    _cloudStartTask.cancel();
    _messageBus = nullptr;
    _userModel = nullptr;
    // Every service of that scene is gone with it.
    _sources = SnapshotSources{};
    _link = {};
    _isGameLoaded = false;
    _arming = false;
    _cloudStartFinished = false;
}

void GameStateSaveManager::SaveAndSyncNow() {
    if (Instance() != this || !_isGameLoaded) return;
    // The file comes first and this call waits for it, so the state is on disk even if the process
    // ends before the backend replies. The send below is started but not waited for.
    SaveSnapshotImmediate();
    // The manager is passed as a parameter, not captured: a coroutine copies its parameters into
    // its own frame, while captures stay in the lambda object, a temporary that is gone once this
    // statement ends.
    if (IsCloudEligible() && _cloudStartFinished)
        engine::Tasks::run([](GameStateSaveManager* self) -> engine::Task<> { co_await self->SyncSnapshotToCloudAsync(); }(this),
                           handle());
}

void GameStateSaveManager::onApplicationPause(bool paused) {
    // Resuming saves nothing.
    if (paused) SaveAndSyncNow();
}

void GameStateSaveManager::onApplicationQuit() { SaveAndSyncNow(); }

// Tasks stop and the scene is released before the writer is drained, so writes already queued
// still finish. The slot is emptied last, so whatever these steps set off still finds the manager.
void GameStateSaveManager::onDestroy() {
    if (Instance() != this) return;
    _loopTask.cancel();
    if (auto* link = _link.lock()) link->destroy();
    OnMainSceneGone();
    _writer.drain();
    Vozerud::GameStateDirtyMarker::Unbind();
    Clock::Unbind();
    Blendora::Game::Helpers::FieldGeneratorElementExtensions::SetCurrentTimeProvider({});
    instanceSlot() = nullptr;
}

// --- dirty flag and listeners -------------------------------------------------------------

void GameStateSaveManager::MarkDirty() {
    _isDirty = true;
    // Lets FinishWrite() see changes made during a write. If a snapshot is taken at generation 7
    // and a move raises it to 8 before the file is done, 7 no longer matches, the flag stays set
    // and the next tick writes again.
    ++_dirtyGeneration;
}

namespace {

// Kept outside the manager, so a display can be set before one exists.
std::function<void(std::int64_t)>& walletDisplay() {
    static std::function<void(std::int64_t)> refresh;
    return refresh;
}

}  // namespace

void GameStateSaveManager::SetWalletDisplay(std::function<void(std::int64_t tarnelBalance)> refresh) {
    walletDisplay() = std::move(refresh);
}

// Called again before snapshots are gathered or applied, because services may appear after arming.
// If resolving throws, the work goes on with what _sources holds at that point.
void GameStateSaveManager::InitializeDependencies() {
    try {
        ResolveSnapshotSources(_sources);
    } catch (const std::exception& e) {
        Log::warning(std::string("[GameStateSaveManager] DI dependencies note: ") + e.what());
    }
    // A lookup that finds no user keeps the model found earlier; OnMainSceneGone() is what clears
    // it.
    if (_sources.user) _userModel = _sources.user;
    // The scene's mall brings the unlock table when none was set.
    _sources.unlocksConfig = _unlocksConfig;
    if (!_sources.unlocksConfig)
        if (auto* mall = Mall::Instance()) _sources.unlocksConfig = mall->UnlocksConfig();
    _sources.nowUtcTicks = [] { return AuthoritativeUtcTicksNow(); };
    _sources.sessionSeed = _sessionSeed;
    // The display is looked up when this runs, so one set or removed after this point still
    // counts.
    _sources.refreshWalletDisplay = [](std::int64_t tarnelBalance) {
        if (auto& refresh = walletDisplay()) refresh(tarnelBalance);
    };
}

void GameStateSaveManager::SubscribeDirtyListeners() {
    if (_eventsSubscribed) return;
    auto* link = _link.lock();
    if (!link) return;
    InitializeDependencies();
    if (_messageBus) {
        auto* bus = _messageBus;
        // The null pointers passed below carry only a type, from which M is deduced; they are
        // never read. A new message that should cause a save needs its own line here.
        auto on = [&]<class M>(M*) { bus->AddListener<M>(link, &GameStateSceneLink::OnMessage<M>); };
        on(static_cast<Messages::MergeElementsMessage*>(nullptr));
        on(static_cast<Messages::MoveElementMessage*>(nullptr));
        on(static_cast<Messages::CreateElementMessage*>(nullptr));
        on(static_cast<Messages::RemoveElementMessage*>(nullptr));
        on(static_cast<Messages::SwapElementsMessage*>(nullptr));
        on(static_cast<Messages::SplitElementMessage*>(nullptr));
        on(static_cast<Messages::UnlockElementMessage*>(nullptr));
        on(static_cast<Messages::CellUnlockedMessage*>(nullptr));
        on(static_cast<Messages::LevelUpMessage*>(nullptr));
        on(static_cast<Messages::LevelUpdatedMessage*>(nullptr));
        on(static_cast<Messages::EnergyRestoredMessage*>(nullptr));
        on(static_cast<Messages::UpdateStockMessage*>(nullptr));
        on(static_cast<Messages::GeneratorRestoredMessage*>(nullptr));
        on(static_cast<Messages::GeneratorOpenedMessage*>(nullptr));
        on(static_cast<Messages::RemoveFromInventoryMessage*>(nullptr));
    }
    // Every handler checks that its scene is still the one the manager is armed for.
    auto life = link->lifeToken();
    auto mark = [life] {
        if (life.expired()) return;
        if (auto* m = Instance()) m->MarkDirty();
    };
    if (_userModel) {
        auto changed = [mark](const std::int32_t&) { mark(); };
        _userModel->SoftCurrency().Subscribe(changed);
        _userModel->HardCurrency().Subscribe(changed);
        _userModel->Energy().Subscribe(changed);
        _userModel->Level().Subscribe(changed);
        _userModel->Experience().Subscribe(changed);
    }
    // This token is what lets UnsubscribeDirtyListeners() remove the handler; zero stands for no
    // subscription.
    _materialsToken = Materials::Instance().OnMaterialChanged.add([mark](auto, auto, auto) { mark(); });
    // The scene's own services go with it; their handlers do nothing once its link is gone.
    if (auto* mall = Mall::Instance()) mall->OnBuildingUpgraded.add([mark](std::string, int) { mark(); });
    if (auto* labor = Labor::Instance()) labor->OnShiftsStateChanged.add([mark] { mark(); });
    if (auto* roster = Roster::Instance()) {
        roster->OnFavoritesChanged.add([mark] { mark(); });
        roster->OnPotionsChanged.add([mark] { mark(); });
    }
    // Set only at the end: a call that found no link leaves it false, and a later call can still
    // subscribe.
    _eventsSubscribed = true;
    Log::info("<color=#70FF70>[GameStateSaveManager] Reactive game save listeners successfully subscribed.</color>");
}

void GameStateSaveManager::UnsubscribeDirtyListeners() {
    if (!_eventsSubscribed) return;
    // The process-wide materials inventory outlives the scene: let go of it here.
    if (_materialsToken) Materials::Instance().OnMaterialChanged.remove(_materialsToken);
    _materialsToken = 0;
    _eventsSubscribed = false;
}

// --- game clock ---------------------------------------------------------------------------

std::int64_t GameStateSaveManager::CurrentAuthoritativeUtcTicks() const {
    return Clock::DeviceUtcTicks() + _serverTimeOffsetTicks;
}

// Plain division would round toward zero. If a second had 10 ticks, -15 would give -((15 + 9) /
// 10) = -2, where -15 / 10 gives -1; 25 gives 2 either way.
std::int64_t GameStateSaveManager::CurrentAuthoritativeUnixSeconds() const {
    const std::int64_t since = CurrentAuthoritativeUtcTicks() - Clock::UnixEpochTicks;
    // Rounded down, also before 1970.
    return since >= 0 ? since / Clock::TicksPerSecond : -((-since + Clock::TicksPerSecond - 1) / Clock::TicksPerSecond);
}

void GameStateSaveManager::SynchronizeServerTime(std::int64_t serverUnixSeconds) {
    // A refused time leaves the earlier offset in force.
    if (serverUnixSeconds <= 0 || serverUnixSeconds > LatestUnixSeconds) return;
    // Server time minus device time. If the device reads 1000 s when the server says 1060, the
    // offset is 60 s, and at device time 1010 the game clock reads 1070. The game clock can step
    // back here when a new reply gives a smaller offset.
    _serverTimeOffsetTicks = Clock::UnixEpochTicks + serverUnixSeconds * Clock::TicksPerSecond - Clock::DeviceUtcTicks();
    char seconds[64];
    std::snprintf(seconds, sizeof seconds, "%.2f",
                  static_cast<double>(static_cast<float>(static_cast<double>(_serverTimeOffsetTicks) / Clock::TicksPerSecond)));
    Log::info(std::string("[GameStateSaveManager] Hora autoritativa de Supabase sincronizada. Offset de reloj: ") + seconds + "s");
}

// --- gathering and applying ---------------------------------------------------------------

namespace {

// The game-clock ticks of a stamp ("<ticks>/<seed>"); 0 for none.
std::int64_t ticksOfStamp(std::string_view stamp) {
    std::int64_t ticks = 0;
    // Without a slash, find gives npos and substr takes the whole text as digits.
    const auto end = stamp.find('/');
    const auto digits = stamp.substr(0, end);
    // Empty text, text that does not begin with a number and a number too large for 64 bits all
    // end as 0, which never pushes a later stamp forward.
    if (std::from_chars(digits.data(), digits.data() + digits.size(), ticks).ec != std::errc()) return 0;
    return ticks;
}

}  // namespace

// Reads _sources as they stand, so callers refresh them with InitializeDependencies() first. Each
// call uses up a stamp, even when the snapshot is only shown.
PlayerGameStateSnapshot GameStateSaveManager::CreateSnapshot() {
    PlayerGameStateSnapshot snapshot = Saves::CreateSnapshot(_sources);
    // The stamp tells one sent snapshot from another, but the clock is set back to the server's
    // whole second at every reply: two snapshots of one second could carry one stamp, and a
    // refused call would then pass for a landed one. Each stamp comes after every one known.
    std::int64_t& ticks = snapshot.header.timestampUtcTicks;
    // Arm() leaves _lastStampTicks alone, so stamps keep rising across scenes. The two cloud
    // stamps also cover a restart, when CarryCloudBase() has brought them back from the file.
    std::int64_t after = _lastStampTicks;
    after = std::max(after, ticksOfStamp(_cloudSnapshotStamp));
    if (_unconfirmedSend) after = std::max(after, ticksOfStamp(_unconfirmedSend->snapshotStamp));
    // With the clock at 1000 and the latest known stamp at 1003, this snapshot gets 1004, and one
    // taken at 1001 gets 1005. Once the clock reaches 1010, its own value is used again.
    if (ticks <= after) ticks = after + 1;
    _lastStampTicks = ticks;
    return snapshot;
}

bool GameStateSaveManager::ApplySnapshot(const PlayerGameStateSnapshot* snapshot, std::int64_t walletGold,
                                         std::int64_t walletVirtualTarnel, std::int64_t tarnelBalance,
                                         const Json* sharedInventory, SnapshotParts parts) {
    // No snapshot means false with nothing touched, not even the sources.
    if (!snapshot) return false;
    InitializeDependencies();
    const SnapshotApplyResult result =
        Saves::ApplySnapshot(_sources, snapshot, walletGold, walletVirtualTarnel, tarnelBalance, sharedInventory, parts);
    // A result that is neither applied nor carries an error returns false without a log line.
    if (!result.applied && !result.error.empty())
        Log::error("[GameStateSaveManager] Snapshot rechazado, no se aplica nada: " + result.error);
    return result.applied;
}

}  // namespace Drevikon::Core::Saves

namespace {
// The variable exists for its initializer, which registers the reset at program start. The reset
// empties the wallet display, which is static and would otherwise keep its callback, and whatever
// that captured, past the reset.
[[maybe_unused]] const bool kResetRegistered =
    engine::GlobalResets::add(engine::ResetStage::Services, "Drevikon::Core::Saves::GameStateSaveManager", [] { Drevikon::Core::Saves::GameStateSaveManager::SetWalletDisplay({}); });
}  // namespace
