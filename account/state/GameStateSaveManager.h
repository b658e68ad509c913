#pragma once
// The keeper of the whole-game snapshot, kept across scene loads. Everything that changes
// saved state only marks it dirty; the manager decides when to write the sealed local file
// (every 30 s when dirty, at pause, at quit) and when to synchronise with the backend (after
// each dirty save, and every 300 s anyway). It also keeps the game clock: the device's UTC
// time plus the offset to the backend's clock learnt from each reply; labour shifts, snapshot
// stamps and the board's generators all read it.
//
// Per main scene: when a scene with the board's bus comes up, the first of its
// LoadedGameMessage, a populated board or 4 s arms the manager for it: the dirty listeners are
// attached, the session's file (one per account) is chosen and the cloud session starts. When
// that scene goes, everything bound to it is let go and the next main scene arms it again, so
// one account's state never reaches another's file or cloud snapshot.
//
// Money across the network: the wallet base is what the device holds once the load is applied
// (what the load did not apply is no change of the player's), then the balances each
// synchronisation's reply reports; no wallet delta is sent before a base is known. After a
// synchronisation whose outcome is unknown (no reply, a failed or unreadable one) the next one
// first asks the load call whether the backend holds that call's snapshot: if so the call
// landed and is reconciled as its reply would have been; if not, the base stays and its changes
// go out again, added by the backend to what it holds. Either way a change another device made
// meanwhile is kept. (A lost call the backend applies only after that load is sent twice: the
// wire has no request id.)
//
// One authority per piece at start: online, the cloud's snapshot and wallet (and the board's
// records are asked to follow them); on the device alone, the board's records for what they
// hold (wallet, energy, board and stock, storage) whenever the board started from them, as they
// are written more often than the snapshot, and the snapshot for the rest. Applying replaces.
//
// Files: the dirty flag clears only after a good write of a snapshot gathered after the last
// change; writes are atomic and run one at a time on the manager's writer thread. A snapshot
// file that cannot be read, or whose key's store does not open, is never written over.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "account/state/CloudBaseRecord.h"
#include "account/state/PlayerGameStateSnapshot.h"
#include "account/state/SnapshotApplying.h"
#include "account/state/SnapshotFile.h"
#include "account/state/SnapshotSources.h"
#include "core/utils/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/tasks/SerialWorker.h"
#include "engine/tasks/Task.h"
#include "engine/tasks/Tasks.h"

namespace engine {
class ProtectedStore;
}
namespace Blendora::Core::Messages {
class IMessageBus;
}
namespace Blendora::Game::Services {
class UserServiceModel;
}
namespace Drevikon::Auth {
class PlayerSessionData;
}
namespace Drevikon::Configs::Progression {
struct MallTycoonUnlocksConfig;
}

namespace Drevikon::Core::Saves {

class GameStateSceneLink;

class GameStateSaveManager final : public engine::Component {
public:
    static constexpr const char* SeedPreference = "Tarnel_Session_Seed";
    static constexpr float LoadedGameTimeoutSeconds = 4.0f;
    static constexpr float LoadedGamePollSeconds = 0.25f;
    static constexpr float PeriodicSyncSeconds = 300.0f;
    static constexpr const char* LoadFunction = "load_pellucine_snapshot";
    static constexpr const char* SyncFunction = "sync_pellucine_snapshot";

    static GameStateSaveManager* Instance();
    // The wallet display to refresh with the TARNEL balance after a load or a synchronisation;
    // the shell binds its HUD here (the state knows nothing of screens). None: skipped.
    static void SetWalletDisplay(std::function<void(std::int64_t tarnelBalance)> refresh);
    // The manager's game clock when one exists, else the device's.
    static std::int64_t AuthoritativeUtcTicksNow();

    // Settings (set before the component wakes).
    float autoSaveIntervalSeconds = 30.0f;
    bool autoSaveEnabled = true;
    Auth::PlayerSessionData* playerSessionData = nullptr;
    const Configs::Progression::MallTycoonUnlocksConfig* _unlocksConfig = nullptr;
    // Where the snapshot key is kept; none: the protected store of the data folder.
    void SetProtectedStore(std::shared_ptr<engine::ProtectedStore> store) { _store = std::move(store); }

    const std::string& SessionSeed() const { return _sessionSeed; }
    bool IsDirty() const { return _isDirty; }
    bool IsSyncing() const { return _isSyncing; }
    // The file of the session the manager is armed for (empty before the first arm).
    std::string SaveFilePath() const;
    Auth::PlayerSessionData* SessionData() const { return playerSessionData; }
    std::int64_t ServerTimeOffsetTicks() const { return _serverTimeOffsetTicks; }
    std::int64_t CurrentAuthoritativeUtcTicks() const;
    std::int64_t CurrentAuthoritativeUnixSeconds() const;
    // Armed for a live main scene (listeners attached, cloud session started).
    bool IsGameLoaded() const { return _isGameLoaded; }
    bool CloudStartFinished() const { return _cloudStartFinished; }
    // A cloud session start or a synchronisation is under way.
    bool IsCloudWorkRunning() const { return _isSyncing || (_isGameLoaded && !_cloudStartFinished); }
    // Online, the main scene's state is not yet the account's (the cloud start has not
    // finished, bounded by the load's time-out): what were played now would be replaced, so the
    // shell keeps the board behind a curtain meanwhile.
    bool CloudStartPending() const;
    bool WalletBaseKnown() const { return _walletBaseKnown; }
    bool CloudBaseStale() const { return _cloudBaseStale; }
    std::int64_t LastSyncedGold() const { return _lastSyncedGold; }
    std::int64_t LastSyncedVirtualTarnel() const { return _lastSyncedVirtualTarnel; }

    void MarkDirty();
    // A shop purchase or reroll changes the backend's wallet outside the synchronisation: while
    // one is held no synchronisation starts, and the call's new balances move the device's
    // balances and the base together, so the next synchronisation neither undoes nor repeats
    // it. With no usable base (none learnt, one to learn again, a synchronisation under way)
    // nothing moves here: the next synchronisation brings the backend's balances.
    void HoldSyncForWalletCall(bool held);
    bool SyncHeldForWalletCall() const { return _walletCallsHeld > 0; }
    void AcceptServerWallet(std::optional<std::int64_t> gold, std::optional<std::int64_t> virtualTarnel,
                            std::optional<std::int64_t> tarnel);
    void SynchronizeServerTime(std::int64_t serverUnixSeconds);

    // Gathers and writes on the calling thread (waiting for earlier writes); true when written.
    bool SaveSnapshotImmediate();
    // Gathers here (or takes the snapshot given), writes on the writer thread; true when written.
    engine::Task<bool> SaveSnapshotAsync(const PlayerGameStateSnapshot* gathered = nullptr);
    std::string GetLatestSnapshotJson();
    void InitializeDependencies();

    PlayerGameStateSnapshot CreateSnapshot();
    // False when nothing was applied (none, or a snapshot the live game refuses).
    bool ApplySnapshot(const PlayerGameStateSnapshot* snapshot, std::int64_t walletGold, std::int64_t walletVirtualTarnel,
                       std::int64_t tarnelBalance, const nlohmann::ordered_json* sharedInventory, SnapshotParts parts = {});

    engine::Task<> InitializeCloudSessionAsync();
    engine::Task<> LoadSnapshotFromCloudAsync();
    engine::Task<bool> SyncSnapshotToCloudAsync();

    // Waits for the writes posted so far (tests, and the end of the process).
    void WaitForWrites() { _writer.drain(); }

    // Called by the scene link when its main scene goes.
    void OnMainSceneGone();

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onApplicationPause(bool paused) override;
    void onApplicationQuit() override;
    void onDestroy() override;

private:
    // The gold of a fresh game, and of the wallet base until the server has told one.
    static constexpr std::int64_t DefaultGold = 1'000'000;

    // Pause and quit: the file at once, then a synchronisation when the session may have one.
    void SaveAndSyncNow();
    bool IsCloudEligible() const;
    bool MaySync() const;
    bool CanGather() const;
    void Arm();
    engine::Task<> WaitForLoadedGame(engine::Handle<GameStateSceneLink> link);
    void SubscribeDirtyListeners();
    void UnsubscribeDirtyListeners();
    engine::Task<> SaveLoop();
    engine::Task<> SaveTick(float& periodicTimer);
    engine::Task<> RunLocalFallback();
    // What the local snapshot may replace of the board records the board started from.
    static SnapshotParts LocalSnapshotParts();
    engine::Task<bool> RunCloudRoad();
    // The local file instead of the cloud's snapshot when the backend still holds the snapshot
    // the file's base was measured from (the file is newer), or holds no game and the base was
    // learnt while it held none; true when it was kept.
    engine::Task<bool> KeepNewerLocalFile(const struct LoadReply& reply);
    // The load reply read on a worker: it carries the whole snapshot, and frames keep running.
    static engine::Task<std::optional<LoadReply>> ParseLoadReplyOffTheMainLoop(const std::string& content,
                                                                              std::string& why);
    // What the local file keeps of the cloud state beside the snapshot; none in the sandbox or
    // before a base is known.
    std::optional<CloudBaseRecord> CloudBaseToKeep() const;
    void CarryCloudBase(const CloudBaseRecord& record);
    engine::Task<bool> RelearnCloudBase();
    engine::Task<> WaitForBoardElements();
    void LearnWallet(const struct CloudWallet& wallet);
    // After the load was applied: the base is what the device now holds.
    void HoldWalletBaseAtDeviceBalances();
    void SaveUserRecord();
    bool BoardHasElements() const;
    // The sealed bytes of a fresh snapshot (or of the one given), and the dirty generation it
    // was gathered at.
    std::optional<std::string> SealedSnapshotBytes(std::uint64_t& generation, const PlayerGameStateSnapshot* gathered = nullptr);
    void FinishWrite(bool ok, std::uint64_t generation, std::size_t bytes, bool immediate);
    SnapshotFile& File();

    // From the container and the scene (per main scene; let go when it goes):
    Blendora::Core::Messages::IMessageBus* _messageBus = nullptr;
    Blendora::Game::Services::UserServiceModel* _userModel = nullptr;
    SnapshotSources _sources;
    engine::Handle<GameStateSceneLink> _link;
    Blendora::Core::Utils::EventToken _materialsToken = 0;

    // Saved in the preferences:
    std::string _sessionSeed;

    // Own state (not saved):
    std::shared_ptr<engine::ProtectedStore> _store;
    std::unique_ptr<SnapshotFile> _file;
    bool _isDirty = false;
    // The game-clock ticks of the last snapshot gathered: stamps only grow.
    std::int64_t _lastStampTicks = 0;
    // Writes of the file begun (a synchronisation's own write tells whether another came since).
    std::uint64_t _fileWrites = 0;
    std::uint64_t _dirtyGeneration = 0;
    bool _isSyncing = false;
    bool _isGameLoaded = false;
    bool _arming = false;
    bool _eventsSubscribed = false;
    bool _cloudStartFinished = false;
    engine::TaskHandle _loopTask;
    engine::TaskHandle _loadedWaitTask;
    engine::TaskHandle _cloudStartTask;
    std::int64_t _serverTimeOffsetTicks = 0;
    // The wallet base of the account the manager is armed for.
    std::int64_t _lastSyncedGold = 1'000'000;
    std::int64_t _lastSyncedVirtualTarnel = 1'000;
    bool _walletBaseKnown = false;
    bool _cloudBaseStale = false;
    int _walletCallsHeld = 0;
    // The last call whose outcome is unknown: what it measured its deltas at, and the stamp of
    // its snapshot, by which the next load tells whether it landed.
    struct UnconfirmedSend {
        std::int64_t gold = 0;
        std::int64_t virtualTarnel = 0;
        std::string snapshotStamp;
    };
    std::optional<UnconfirmedSend> _unconfirmedSend;
    // The stamp of the snapshot the backend holds as far as the device knows; kept in the local
    // file with the base (CloudBaseRecord).
    std::string _cloudSnapshotStamp;
    // The base was carried from the local file (the cloud start did not reach the backend).
    bool _baseFromFile = false;
    // No base was known or kept: the start took the device's balances as the mark.
    bool _baseFromDevice = false;
    // Writes of the session's file, oldest first.
    engine::SerialWorker _writer{"GameStateSaveManager"};
};

}  // namespace Drevikon::Core::Saves
