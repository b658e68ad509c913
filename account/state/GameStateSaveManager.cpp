#include "account/state/GameStateSaveManager.h"

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <exception>
#include <limits>

#include "account/auth/DrevikonAuth.h"
#include "account/auth/PlayerSessionData.h"
#include "account/state/CloudBaseRecord.h"
#include "account/state/CloudReplies.h"
#include "account/state/GameStateSceneLink.h"
#include "account/state/SnapshotApplying.h"
#include "account/state/SnapshotGathering.h"
#include "account/state/SnapshotJson.h"
#include "board/field/FieldLogicModel.h"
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
#include "board/saves/FieldData.h"
#include "board/saves/InventoryData.h"
#include "board/saves/UserData.h"
#include "board/services/user/UserServiceModel.h"
#include "core/di/DiContainer.h"
#include "core/messages/IMessageBus.h"
#include "core/services/IGameLoadService.h"
#include "core/services/IGameSaveService.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/Crypto.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/DataDirectory.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/secrets/ProtectedStore.h"
#include "engine/tasks/Awaiters.h"
#include "mall/buildings/MallBuildingService.h"
#include "orders/pool/CustomerPoolManager.h"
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

constexpr std::int64_t DefaultGold = 1'000'000;
// Year 9999: any later "server time" is no clock.
constexpr std::int64_t LatestUnixSeconds = 253'402'300'799;

// The load reply read on a worker: it carries the whole snapshot, and frames keep running.
engine::Task<std::optional<LoadReply>> loadReplyOffTheMainLoop(const std::string& content, std::string& why) {
    co_await engine::switchToWorker();
    auto reply = ParseLoadReply(content, why);
    co_await engine::switchToMainThread();
    co_return reply;
}

GameStateSaveManager*& instanceSlot() {
    static GameStateSaveManager* instance = nullptr;
    return instance;
}

std::string newSeed() {
    std::uint8_t bytes[16] = {};
    if (!engine::Crypto::randomBytes(bytes)) {
        // A seed only tells installations apart; the clock will do when no random source answers.
        const auto now = static_cast<std::uint64_t>(Clock::DeviceUtcTicks());
        for (int i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(now >> (8 * i));
    }
    return engine::hexEncode(bytes);
}

std::string withThousands(std::int64_t value) {
    std::string digits = std::to_string(value < 0 ? -(value + 1) + 1 : value);
    if (value < 0 && value == std::numeric_limits<std::int64_t>::min()) digits = "9223372036854775808";
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

std::int32_t toInt32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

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

GameStateSaveManager* GameStateSaveManager::Instance() { return instanceSlot(); }

std::int64_t GameStateSaveManager::AuthoritativeUtcTicksNow() {
    if (auto* manager = Instance()) return manager->CurrentAuthoritativeUtcTicks();
    return Clock::DeviceUtcTicks();
}

// --- life cycle ---------------------------------------------------------------------------

void GameStateSaveManager::awake() {
    if (Instance() && Instance() != this) {
        gameObject().destroy();
        return;
    }
    instanceSlot() = this;
    gameObject().dontDestroyOnLoad();
    if (!playerSessionData)
        Log::error("[GameStateSaveManager] 'playerSessionData' no esta asignado en el Inspector. Es obligatorio: sin el no "
                   "hay sincronizacion con la nube ni deteccion de sesion sandbox.");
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
    if (autoSaveEnabled && autoSaveIntervalSeconds > 0) _loopTask = engine::Tasks::run(SaveLoop(), handle());
}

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
    bus->AddListener<Messages::LoadedGameMessage>([link = _link](const Messages::LoadedGameMessage&) {
        auto* manager = Instance();
        if (manager && link.lock() && manager->_link.lock() == link.lock() && !manager->_isGameLoaded) manager->Arm();
    });
    // Owned by the manager, and stopped when the scene goes.
    _loadedWaitTask = engine::Tasks::run(WaitForLoadedGame(_link), handle());
}

engine::Task<> GameStateSaveManager::WaitForLoadedGame(engine::Handle<GameStateSceneLink> link) {
    float elapsed = 0;
    while (!_isGameLoaded && elapsed < LoadedGameTimeoutSeconds) {
        co_await engine::delay(LoadedGamePollSeconds);
        elapsed += LoadedGamePollSeconds;
        if (BoardHasElements()) break;
    }
    if (!_isGameLoaded && link.lock() && _link.lock() == link.lock()) Arm();
}

void GameStateSaveManager::Arm() {
    _isGameLoaded = true;
    _cloudStartFinished = false;
    // A new main scene may be another account's: its base is learnt afresh, its file is its own.
    _walletBaseKnown = false;
    _cloudBaseStale = false;
    _unconfirmedSend.reset();
    _lastSyncedGold = DefaultGold;
    _lastSyncedVirtualTarnel = 1'000;
    _cloudSnapshotStamp.clear();
    _baseFromFile = false;
    _file.reset();
    InitializeDependencies();
    SubscribeDirtyListeners();
    _cloudStartTask = engine::Tasks::run(InitializeCloudSessionAsync(), handle());
}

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
    SaveSnapshotImmediate();
    if (IsCloudEligible() && _cloudStartFinished)
        engine::Tasks::run([](GameStateSaveManager* self) -> engine::Task<> { co_await self->SyncSnapshotToCloudAsync(); }(this),
                           handle());
}

void GameStateSaveManager::onApplicationPause(bool paused) {
    // Resuming saves nothing.
    if (paused) SaveAndSyncNow();
}

void GameStateSaveManager::onApplicationQuit() { SaveAndSyncNow(); }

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
    ++_dirtyGeneration;
}

namespace {

std::function<void(std::int64_t)>& walletDisplay() {
    static std::function<void(std::int64_t)> refresh;
    return refresh;
}

}  // namespace

void GameStateSaveManager::SetWalletDisplay(std::function<void(std::int64_t tarnelBalance)> refresh) {
    walletDisplay() = std::move(refresh);
}

void GameStateSaveManager::InitializeDependencies() {
    try {
        ResolveSnapshotSources(_sources);
    } catch (const std::exception& e) {
        Log::warning(std::string("[GameStateSaveManager] DI dependencies note: ") + e.what());
    }
    if (_sources.user) _userModel = _sources.user;
    // The scene's mall brings the unlock table when none was set.
    _sources.unlocksConfig = _unlocksConfig;
    if (!_sources.unlocksConfig)
        if (auto* mall = Mall::Instance()) _sources.unlocksConfig = mall->UnlocksConfig();
    _sources.nowUtcTicks = [] { return AuthoritativeUtcTicksNow(); };
    _sources.sessionSeed = _sessionSeed;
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
    _materialsToken = Materials::Instance().OnMaterialChanged.add([mark](auto, auto, auto) { mark(); });
    // The scene's own services go with it; their handlers do nothing once its link is gone.
    if (auto* mall = Mall::Instance()) mall->OnBuildingUpgraded.add([mark](std::string, int) { mark(); });
    if (auto* labor = Labor::Instance()) labor->OnShiftsStateChanged.add([mark] { mark(); });
    if (auto* roster = Roster::Instance()) {
        roster->OnFavoritesChanged.add([mark] { mark(); });
        roster->OnPotionsChanged.add([mark] { mark(); });
    }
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

std::int64_t GameStateSaveManager::CurrentAuthoritativeUnixSeconds() const {
    const std::int64_t since = CurrentAuthoritativeUtcTicks() - Clock::UnixEpochTicks;
    // Rounded down, also before 1970.
    return since >= 0 ? since / Clock::TicksPerSecond : -((-since + Clock::TicksPerSecond - 1) / Clock::TicksPerSecond);
}

void GameStateSaveManager::SynchronizeServerTime(std::int64_t serverUnixSeconds) {
    if (serverUnixSeconds <= 0 || serverUnixSeconds > LatestUnixSeconds) return;
    _serverTimeOffsetTicks = Clock::UnixEpochTicks + serverUnixSeconds * Clock::TicksPerSecond - Clock::DeviceUtcTicks();
    char seconds[64];
    std::snprintf(seconds, sizeof seconds, "%.2f",
                  static_cast<double>(static_cast<float>(static_cast<double>(_serverTimeOffsetTicks) / Clock::TicksPerSecond)));
    Log::info(std::string("[GameStateSaveManager] Hora autoritativa de Supabase sincronizada. Offset de reloj: ") + seconds + "s");
}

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

std::optional<std::string> GameStateSaveManager::SealedSnapshotBytes(std::uint64_t& generation) {
    InitializeDependencies();
    generation = _dirtyGeneration;
    std::string text = WriteSnapshotJson(CreateSnapshot());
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
    auto ok = std::make_shared<std::atomic<bool>>(false);
    _writer.post([path = File().Path(), bytes = *sealed, ok] {
        ok->store(SnapshotFile::WriteSealed(path, std::string_view(bytes)));
    });
    _writer.drain();
    if (!ok->load()) Log::error("[GameStateSaveManager] Immediate save error: the file could not be written.");
    FinishWrite(ok->load(), generation, sealed->size(), true);
    return ok->load();
}

engine::Task<bool> GameStateSaveManager::SaveSnapshotAsync() {
    if (!CanGather() || !File().Writable()) co_return false;
    std::uint64_t generation = 0;
    const auto sealed = SealedSnapshotBytes(generation);
    if (!sealed) {
        Log::error("[GameStateSaveManager] Async save error: the snapshot could not be sealed.");
        co_return false;
    }
    // 0 pending, 1 written, 2 failed.
    auto state = std::make_shared<std::atomic<int>>(0);
    _writer.post([path = File().Path(), bytes = *sealed, state] {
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
    if (_cloudSnapshotStamp.empty() || !(_walletBaseKnown || _baseFromFile)) return std::nullopt;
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

// --- gathering and applying ---------------------------------------------------------------

PlayerGameStateSnapshot GameStateSaveManager::CreateSnapshot() { return Saves::CreateSnapshot(_sources); }

bool GameStateSaveManager::ApplySnapshot(const PlayerGameStateSnapshot* snapshot, std::int64_t walletGold,
                                         std::int64_t walletVirtualTarnel, std::int64_t tarnelBalance,
                                         const Json* sharedInventory, SnapshotParts parts) {
    if (!snapshot) return false;
    InitializeDependencies();
    const SnapshotApplyResult result =
        Saves::ApplySnapshot(_sources, snapshot, walletGold, walletVirtualTarnel, tarnelBalance, sharedInventory, parts);
    if (!result.applied && !result.error.empty())
        Log::error("[GameStateSaveManager] Snapshot rechazado, no se aplica nada: " + result.error);
    return result.applied;
}

// --- the cloud session start --------------------------------------------------------------

void GameStateSaveManager::SaveUserRecord() {
    if (auto* saves = DiContainer::TryGet<Blendora::Core::Services::IGameSaveService>())
        engine::Tasks::run(saves->Save(Blendora::Core::Saves::GameSaveType::User));
}

void GameStateSaveManager::HoldWalletBaseAtDeviceBalances() {
    // What the load did not apply (a vTARNEL of 0, a snapshot refused) stays on the device but
    // is no change of the player's: measured from here, it is never sent as a delta.
    if (!_walletBaseKnown || !_userModel) return;
    _lastSyncedGold = _userModel->SoftCurrency().Value();
    _lastSyncedVirtualTarnel = _userModel->HardCurrency().Value();
}

void GameStateSaveManager::LearnWallet(const CloudWallet& wallet) {
    _lastSyncedGold = wallet.gold.value_or(DefaultGold);
    _lastSyncedVirtualTarnel = wallet.virtualTarnel.value_or(0);
    _walletBaseKnown = wallet.gold.has_value();
}

engine::Task<> GameStateSaveManager::WaitForBoardElements() {
    auto* board = DiContainer::TryGet<Blendora::Game::Field::FieldLogicModel>();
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
    if (!_walletBaseKnown && !_baseFromFile && _userModel) {
        // No base from the backend: the balances now are the mark later changes are measured from.
        _lastSyncedGold = _userModel->SoftCurrency().Value();
        _lastSyncedVirtualTarnel = _userModel->HardCurrency().Value();
    }
    _cloudStartFinished = true;
}

engine::Task<bool> GameStateSaveManager::RunCloudRoad() {
    auto* client = Auth::DrevikonAuth::Instance().Client();
    if (!client) co_return false;
    const auto result = co_await client->rpc(LoadFunction, Json::object(), SnapshotFile::MaxBytes);
    if (!result.ok() || result.content.empty()) {
        Log::warning("[GameStateSaveManager] load_pellucine_snapshot sin respuesta utilizable. Usando respaldo local.");
        co_return false;
    }
    std::string why;
    const auto reply = co_await loadReplyOffTheMainLoop(result.content, why);
    if (!reply) {
        Log::error("[GameStateSaveManager] Excepción al cargar snapshot de Supabase: " + why + ". Usando respaldo local.");
        co_return false;
    }
    if (reply->serverTime && *reply->serverTime > 0) SynchronizeServerTime(*reply->serverTime);
    const CloudWallet wallet = reply->wallet.value_or(CloudWallet{});
    const std::int64_t gold = wallet.gold.value_or(DefaultGold);
    const std::int64_t vtarnel = wallet.virtualTarnel.value_or(0);
    const std::int64_t tarnel = wallet.tarnel.value_or(0);
    if (reply->wallet) LearnWallet(*reply->wallet);
    const Json* shared = reply->sharedInventory ? &*reply->sharedInventory : nullptr;
    const std::string userId = playerSessionData->SupabaseUserID().value_or("");

    if (reply->exists != LoadReply::Exists::No) {
        // Only an explicit "exists": false makes a new player; anything else keeps what is here.
        if (reply->snapshotUnreadable) {
            Log::error("[GameStateSaveManager] El snapshot de la nube no se pudo leer; no se aplica nada.");
            HoldWalletBaseAtDeviceBalances();
            co_return true;
        }
        const bool emptySnapshot = !reply->snapshot || (reply->snapshot->is_object() && reply->snapshot->empty());
        if (emptySnapshot) {
            if (_userModel && reply->wallet && wallet.gold) {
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
        if (read.status == SnapshotReadStatus::Ok && co_await KeepNewerLocalFile(*reply)) co_return true;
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
        if (!applied) co_return true;
        if (!read.snapshot->board.elements.empty()) {
            co_await SaveSnapshotAsync();
        } else {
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

    Log::info("<color=#00FFCC>[GameStateSaveManager] ¡Nuevo jugador detectado! Asignando " + withThousands(gold) +
              " de Oro inicial de wallet global...</color>");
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
        _userModel->SoftCurrency().SetValue(toInt32(gold));
        _userModel->HardCurrency().SetValue(toInt32(vtarnel));
        SaveUserRecord();
    }
    HoldWalletBaseAtDeviceBalances();
    co_await WaitForBoardElements();
    MarkDirty();
    co_await SaveSnapshotAsync();
    co_await SyncSnapshotToCloudAsync();
    if (_sources.refreshWalletDisplay) _sources.refreshWalletDisplay(tarnel);
    Log::info("<color=#70FF70>[GameStateSaveManager] Snapshot inicial cloud creado exitosamente para usuario " + userId +
              ".</color>");
    co_return true;
}

engine::Task<bool> GameStateSaveManager::KeepNewerLocalFile(const LoadReply& reply) {
    if (!reply.snapshot || !reply.wallet || !reply.wallet->gold || !_userModel) co_return false;
    const auto read = File().Read();
    if (read.status != SnapshotFile::ReadResult::Status::Read) co_return false;
    const auto record = ReadCloudBase(read.text);
    const std::string cloudStamp = SnapshotStampOf(*reply.snapshot);
    const auto base = record ? record->BaseFor(cloudStamp) : std::nullopt;
    if (!base) co_return false;
    const SnapshotReadResult local = ReadSnapshotJson(read.text);
    if (local.status != SnapshotReadStatus::Ok) co_return false;
    // The backend's balances plus what this device changed since the base: the gold the kept
    // board cost stays spent.
    const CloudWallet& wallet = *reply.wallet;
    const std::int32_t gold = ReconciledBalance(*wallet.gold, base->gold, _userModel->SoftCurrency().Value());
    const std::int32_t virtualTarnel =
        ReconciledBalance(wallet.virtualTarnel.value_or(0), base->virtualTarnel, _userModel->HardCurrency().Value());
    const Json* shared = reply.sharedInventory ? &*reply.sharedInventory : nullptr;
    if (!ApplySnapshot(&*local.snapshot, gold, virtualTarnel, wallet.tarnel.value_or(0), shared, LocalSnapshotParts()))
        co_return false;
    // Also 0: a base was learnt from this account, so the balance is the account's own.
    _userModel->HardCurrency().SetValue(virtualTarnel);
    SaveUserRecord();
    LearnWallet(wallet);
    _cloudSnapshotStamp = cloudStamp;
    Log::info("[GameStateSaveManager] Local snapshot kept: the backend holds no newer game than this file, so it is sent "
              "with what the last run could not send.");
    MarkDirty();
    co_await SaveSnapshotAsync();
    co_await SyncSnapshotToCloudAsync();
    co_return true;
}

SnapshotParts GameStateSaveManager::LocalSnapshotParts() {
    // On this device the board's records are written every few seconds and the snapshot every
    // autosave interval: a record the board started from is newer than the snapshot, and the
    // wallet beside it (also a record) only matches that record. The snapshot brings the rest.
    SnapshotParts parts;
    auto* load = DiContainer::TryGet<Blendora::Core::Services::IGameLoadService>();
    if (!load) return parts;
    parts.energy = !load->RecordWasRead<Blendora::Game::User::UserData>();
    parts.board = !load->RecordWasRead<Blendora::Game::Field::FieldData>();
    parts.storage = !load->RecordWasRead<Blendora::Game::Factories::Inventory::InventoryData>();
    return parts;
}

engine::Task<> GameStateSaveManager::RunLocalFallback() {
    try {
        auto read = File().Read();
        if (read.status == SnapshotFile::ReadResult::Status::Missing) {
            // Only a new player gets the starting gold: one whose profile record was read is not.
            const bool newPlayer = LocalSnapshotParts().energy;
            if (newPlayer && _userModel && _userModel->SoftCurrency().Value() <= 999'999)
                _userModel->SoftCurrency().SetValue(DefaultGold);
            co_await SaveSnapshotAsync();
            Log::info(newPlayer ? "[GameStateSaveManager] Primer snapshot local creado con 1,000,000 Oro."
                                : "[GameStateSaveManager] Primer snapshot local creado desde los registros del tablero.");
            co_return;
        }
        if (read.status == SnapshotFile::ReadResult::Status::Rejected) co_return;
        if (IsCloudEligible())
            if (const auto record = ReadCloudBase(read.text)) CarryCloudBase(*record);
        const SnapshotReadResult snapshot = ReadSnapshotJson(read.text);
        if (snapshot.status != SnapshotReadStatus::Ok) {
            if (snapshot.status == SnapshotReadStatus::Invalid)
                Log::error("[GameStateSaveManager] Error cargando snapshot local: " + snapshot.error);
            co_return;
        }
        const std::int64_t gold = _userModel ? _userModel->SoftCurrency().Value() : DefaultGold;
        const std::int64_t vtarnel = _userModel ? _userModel->HardCurrency().Value() : 1'000;
        if (!ApplySnapshot(&*snapshot.snapshot, gold, vtarnel, 0, nullptr, LocalSnapshotParts())) co_return;
        Log::info("[GameStateSaveManager] Snapshot local cifrado cargado desde " + SaveFilePath() + ".");
        co_await SaveSnapshotAsync();
    } catch (const std::exception& e) {
        Log::error(std::string("[GameStateSaveManager] Error cargando snapshot local: ") + e.what());
    }
}

// --- synchronisation ----------------------------------------------------------------------

engine::Task<bool> GameStateSaveManager::RelearnCloudBase() {
    auto* client = Auth::DrevikonAuth::Instance().Client();
    if (!client) co_return false;
    const auto result = co_await client->rpc(LoadFunction, Json::object(), SnapshotFile::MaxBytes);
    if (!result.ok() || result.content.empty()) co_return false;
    std::string why;
    const auto reply = co_await loadReplyOffTheMainLoop(result.content, why);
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
    std::int64_t gold0 = 0, vt0 = 0;
    bool baseKnown = false;
    try {
        // No delta leaves before a base is known, and none after an unknown outcome before the
        // base is learnt again: what the backend already applied is never sent twice.
        if (!_walletBaseKnown || _cloudBaseStale) {
            const bool learnt = co_await RelearnCloudBase();
            if (!learnt || !link.lock() || _link.lock() != link.lock()) co_return false;
        }
        const PlayerGameStateSnapshot snapshot = CreateSnapshot();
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
    if (baseKnown) _unconfirmedSend = UnconfirmedSend{gold0, vt0, sentStamp};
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
    co_return true;
}

}  // namespace Drevikon::Core::Saves
