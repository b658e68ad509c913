// The save manager on its own: the game clock, the dirty flag and the file, the save loop, the
// arm per main scene, and what a load reply may and may not do to a player's state.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "account/state/SnapshotFile.h"
#include "account/state/SnapshotJson.h"
#include "board/generators/FieldGeneratorElementExtensions.h"
#include "board/messages/MergeElementsMessage.h"
#include "core/di/DiContainer.h"
#include "core/messages/IMessageBus.h"
#include "engine/io/DataDirectory.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "roster/state/GameClock.h"
#include "roster/state/GameStateDirtyMarker.h"
#include "tests/account/cloud/CloudStateFixture.h"
#include "tests/support/UnreadablePath.h"

namespace cloud_tests {
namespace {

namespace fs = std::filesystem;
using Fault = testing_support::LoopbackBackend::Fault;
using Blendora::SimpleDI::DiContainer;
using Clock = Drevikon::Vozerud::GameClock;

// Each test walks the manager through scenes by the base fixture's helpers. Tests that need no
// backend call sandbox() first, so that saving can be watched without signing in.
class SaveManager : public CloudStateFixture {
protected:
    void sandbox() { session.SetSessionMode(Drevikon::Auth::TarnelSessionMode::DevCheatSandbox); }
};

// The offset is the given server seconds less the device's own, kept in ticks. A server 90 s ahead
// gives +90; a second call 30 s behind must then give -30, where adding up would give 60. The
// tolerance of one second covers the division to whole seconds and the time that passes between
// the two clock readings.
TEST_F(SaveManager, SynchronizeServerTimeReplacesTheOffsetAndEveryClockReadsIt) {
    auto& m = manager();
    m.SynchronizeServerTime((Clock::DeviceUtcTicks() - Clock::UnixEpochTicks) / Clock::TicksPerSecond + 90);
    EXPECT_NEAR(static_cast<double>(m.ServerTimeOffsetTicks()) / Clock::TicksPerSecond, 90.0, 1.0);
    m.SynchronizeServerTime((Clock::DeviceUtcTicks() - Clock::UnixEpochTicks) / Clock::TicksPerSecond - 30);
    EXPECT_NEAR(static_cast<double>(m.ServerTimeOffsetTicks()) / Clock::TicksPerSecond, -30.0, 1.0) << "the offset accumulated";
    const auto offset = m.ServerTimeOffsetTicks();
    // Zero, a negative time and one some 31,000 years past the epoch are no usable server times:
    // each must leave the last good offset of -30 s standing.
    for (std::int64_t ignored : {std::int64_t{0}, std::int64_t{-5}, std::int64_t{999'999'999'999}}) {
        m.SynchronizeServerTime(ignored);
        EXPECT_EQ(m.ServerTimeOffsetTicks(), offset);
    }
    // Labour shifts and the board's generators run on the same clock.
    EXPECT_NEAR(static_cast<double>(Clock::UtcTicksNow() - Clock::DeviceUtcTicks()) / Clock::TicksPerSecond, -30.0, 1.0);
    EXPECT_NEAR(static_cast<double>(Blendora::Game::Helpers::FieldGeneratorElementExtensions::GetCurrentTime()),
                static_cast<double>(m.CurrentAuthoritativeUnixSeconds()), 1.0);
}

TEST_F(SaveManager, TheSessionSeedIsMadeOnceAndKept) {
    const std::string seed = manager().SessionSeed();
    EXPECT_EQ(seed.size(), 32u);
    // Npos means that no character falls outside the set, so a seed with dashes or upper case
    // letters would fail. The 32 digits make 128 bits.
    EXPECT_EQ(seed.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(engine::Prefs::getString(Manager::SeedPreference), seed);
}

TEST_F(SaveManager, ASecondManagerDestroysItself) {
    auto& first = manager();
    auto& object = engine::GameObject::create("Second");
    // A handle is kept, not a reference: the component is gone by the time it is checked, and
    // lock() then gives null. The steps before the check give the engine time to destroy it.
    const auto second = object.add<Manager>().handle();
    step(2);
    EXPECT_EQ(Manager::Instance(), &first);
    EXPECT_EQ(second.lock(), nullptr) << "the second manager is still there";
}

TEST_F(SaveManager, TheDirtyFlagClearsOnlyAfterAGoodWrite) {
    sandbox();
    enterMainScene();
    auto& m = manager();
    m.MarkDirty();
    // A folder where the file goes: the write fails and the change is still waiting.
    fs::remove(m.SaveFilePath());
    // The child folder matters: a rename can replace an empty folder in some cases, but a folder
    // with something in it cannot give way to a file.
    fs::create_directories(fs::path(m.SaveFilePath()) / "blocked");
    EXPECT_FALSE(m.SaveSnapshotImmediate());
    EXPECT_TRUE(m.IsDirty());
    // The immediate and the awaited save are tried on the same blocked path, since both have to
    // leave the flag up after a failure.
    EXPECT_FALSE(await(m.SaveSnapshotAsync()));
    EXPECT_TRUE(m.IsDirty());
    fs::remove_all(m.SaveFilePath());
    EXPECT_TRUE(await(m.SaveSnapshotAsync()));
    EXPECT_FALSE(m.IsDirty());
    // Everything that changes saved state elsewhere marks it through the marker.
    Drevikon::Vozerud::GameStateDirtyMarker::MarkDirty();
    EXPECT_TRUE(m.IsDirty());
}

TEST_F(SaveManager, AChangeMarkedWhileAWriteRunsIsSavedByTheNextOne) {
    sandbox();
    enterMainScene();
    auto& m = manager();
    m.MarkDirty();
    std::optional<bool> written;
    // The lambda takes its references as parameters and captures nothing. A coroutine copies
    // parameters into its frame, while captures live in the lambda object, a temporary that is
    // gone at the end of this statement. The variables themselves outlive the task, because the
    // test waits for the result below.
    engine::Tasks::run([](Manager& mm, std::optional<bool>& w) -> engine::Task<> { w = co_await mm.SaveSnapshotAsync(); }(m, written));
    m.MarkDirty();  // after the gather
    ASSERT_TRUE(stepUntil([&] { return written.has_value(); }));
    EXPECT_TRUE(*written);
    // The write succeeded but holds the state from before the second mark. If its end cleared the
    // flag regardless, that later change would wait for some other change before it was saved.
    EXPECT_TRUE(m.IsDirty());
}

TEST_F(SaveManager, WritesLandInTheOrderTheSnapshotsWereTaken) {
    sandbox();
    enterMainScene();
    auto& m = manager();
    // A periodic save queued on the writer, then an immediate one of a later state.
    user().Energy().SetValue(11);
    std::optional<bool> queued;
    engine::Tasks::run([](Manager& mm, std::optional<bool>& w) -> engine::Task<> { w = co_await mm.SaveSnapshotAsync(); }(m, queued));
    user().Energy().SetValue(22);
    // The immediate save has to come after the queued one on disk. If it wrote past the queue, the
    // older snapshot with energy 11 would land last and replace the 22.
    ASSERT_TRUE(m.SaveSnapshotImmediate());
    ASSERT_TRUE(stepUntil([&] { return queued.has_value(); }));
    m.WaitForWrites();
    // The file is opened apart from the manager, with the same store because the key is kept
    // there. What is checked is therefore what reached the disk, not what the manager remembers.
    Drevikon::Core::Saves::SnapshotFile file(dataDir.path(), fs::path(m.SaveFilePath()).filename().string(), store);
    const auto read = file.Read();
    ASSERT_EQ(read.status, Drevikon::Core::Saves::SnapshotFile::ReadResult::Status::Read);
    const auto snapshot = Drevikon::Core::Saves::ReadSnapshotJson(read.text);
    ASSERT_TRUE(snapshot.snapshot);
    EXPECT_EQ(snapshot.snapshot->gameSession.energy, 22) << "an older snapshot was written over a newer one";
}

// Passes everything on to a store in memory, except that the next throwsLeft reads throw instead.
// Writing and removing are not affected.
class ThrowingStore final : public engine::ProtectedStore {
public:
    std::optional<std::string> get(std::string_view key) override {
        // The second operand is there for its side effect: it yields the value before the
        // decrement, which is positive here, so the condition holds. With 1 left, the first read
        // throws and the second goes through; the count stops at zero.
        if (throwsLeft > 0 && throwsLeft--) throw std::runtime_error("the store is not there");
        return inner.get(key);
    }
    bool set(std::string_view key, std::string_view value) override { return inner.set(key, value); }
    bool remove(std::string_view key) override { return inner.remove(key); }
    const char* backendName() const override { return "throwing"; }
    int throwsLeft = 0;
    signin_tests::MemoryStore inner;
};

TEST_F(SaveManager, ATickThatThrowsIsLoggedAndTheLoopGoesOn) {
    sandbox();
    auto throwing = std::make_shared<ThrowingStore>();
    // Far more than start-up needs, so that store reads made before the tick under test fail as
    // well. The count is set to 1 once the scene is up.
    throwing->throwsLeft = 1'000;
    auto& object = engine::GameObject::create("GameStateSaveManager");
    // The object stays inactive until the session and the store are set, so that the component
    // does not start without them.
    object.setActive(false);
    saveManager = &object.add<Manager>();
    saveManager->playerSessionData = &session;
    saveManager->SetProtectedStore(throwing);
    object.setActive(true);
    step();
    enterMainScene();
    saveManager->MarkDirty();
    throwing->throwsLeft = 1;
    // Errors logged during start-up are dropped, so the message found below comes from the loop.
    log.clear();
    // The first 31 seconds take in the tick that fails, the next 30 a tick that finds the store
    // working again. In between, the change must still be waiting and no file may exist.
    runFor(31, 0.1);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "[GameStateSaveManager] Save loop tick failed")) << "nothing was logged";
    EXPECT_TRUE(saveManager->IsDirty());
    EXPECT_FALSE(fs::exists(saveManager->SaveFilePath()));
    runFor(30, 0.1);
    // The write of that tick lands on the writer thread.
    EXPECT_TRUE(stepUntil([this] { return !saveManager->IsDirty(); }, std::chrono::milliseconds(5'000)))
        << "the loop stopped after the failed tick";
    EXPECT_TRUE(fs::exists(saveManager->SaveFilePath()));
}

TEST_F(SaveManager, WithoutALoadedMessageTheSceneIsArmedAfterFourSeconds) {
    sandbox();
    manager();
    ASSERT_TRUE(engine::SceneManager::loadSceneNow(MainScene));
    // The two runs stand on either side of the limit: 3.5 seconds is too early, 4.5 in all is past
    // it.
    runFor(3.5, 0.05);
    EXPECT_FALSE(manager().IsGameLoaded());
    runFor(1, 0.05);
    EXPECT_TRUE(manager().IsGameLoaded());
}

TEST_F(SaveManager, ListenersOfAGoneSceneAreLetGoAndTheNextSceneArmsThemAgain) {
    sandbox();
    enterMainScene();
    auto& m = manager();
    // The flag must be down before the message is fired, or the check after it would prove
    // nothing. A save that returns false is accepted if nothing is waiting.
    ASSERT_TRUE(await(m.SaveSnapshotAsync()) || !m.IsDirty());
    auto* bus = DiContainer::Get<Blendora::Core::Messages::IMessageBus>();
    bus->Fire(Blendora::Game::Messages::MergeElementsMessage{});
    EXPECT_TRUE(m.IsDirty());
    leaveMainScene();
    EXPECT_FALSE(m.IsGameLoaded());
    EXPECT_FALSE(m.SaveSnapshotImmediate()) << "a save without a board would write an empty game over the file";
    enterMainScene();
    EXPECT_TRUE(m.IsGameLoaded());
    ASSERT_TRUE(m.SaveSnapshotImmediate());
    EXPECT_FALSE(m.IsDirty());
    // The bus is asked for again, as the pointer taken above belongs to the scene that was left.
    DiContainer::Get<Blendora::Core::Messages::IMessageBus>()->Fire(Blendora::Game::Messages::MergeElementsMessage{});
    EXPECT_TRUE(m.IsDirty()) << "the new scene's bus is not listened to";
    user().SoftCurrency().SetValue(77);
    EXPECT_TRUE(m.IsDirty());
}

TEST_F(SaveManager, TheSandboxWritesAndReadsItsOwnFileAndNeverCallsTheBackend) {
    sandbox();
    signIn();
    sandbox();
    enterMainScene();
    EXPECT_EQ(fs::path(manager().SaveFilePath()).filename(), "tarnel_player_state_snapshot.sandbox.json");
    EXPECT_TRUE(fs::exists(manager().SaveFilePath()));
    // A million is what a new sandbox player starts with; the test of the unreadable file below
    // uses the same figure as the mark of a new player.
    EXPECT_EQ(user().SoftCurrency().Value(), 1'000'000);
    EXPECT_FALSE(sync());
    EXPECT_EQ(backend.requestCount("rpc/load_pellucine_snapshot"), 0);
    EXPECT_EQ(backend.requestCount("rpc/sync_pellucine_snapshot"), 0);
}

// A snapshot file that cannot be read is kept: before, the first save of the session wrote a
// fresh snapshot over it.
TEST_F(SaveManager, ASnapshotFileThatCannotBeReadIsNeverWrittenOver) {
    using testing_support::UnreadablePath;
    sandbox();
    signIn();
    sandbox();
    // The path is put together here because the unreadable file has to be in place before the
    // scene is entered and the load runs.
    const fs::path file = engine::io::dataDirectory() / "tarnel_player_state_snapshot.sandbox.json";
    for (const auto form : UnreadablePath::forms()) {
        SCOPED_TRACE(UnreadablePath::name(form));
        UnreadablePath unreadable(file, form);
        ASSERT_TRUE(unreadable.place());
        enterMainScene();
        manager().MarkDirty();
        EXPECT_FALSE(manager().SaveSnapshotImmediate());
        EXPECT_TRUE(manager().IsDirty());
        EXPECT_NE(user().SoftCurrency().Value(), 1'000'000) << "taken for a new player";
        EXPECT_TRUE(unreadable.intact());
        // Leaving the scene makes the next form of unreadable file meet a load of its own.
        leaveMainScene();
    }
}

TEST_F(SaveManager, ALoadReplyWithoutAnExplicitExistsFalseNeverMakesANewPlayer) {
    signIn();
    enterMainScene();  // a first session: the account's file is written
    const fs::path file = manager().SaveFilePath();
    ASSERT_TRUE(fs::exists(file));
    const auto syncs = backend.player(userId()).syncCount;
    leaveMainScene();
    // The reply carries a wallet but does not say whether the player exists. It has to count as a
    // known player: the file stays, nothing is pushed, and the 5 gold becomes the base.
    backend.injectFault("rpc/load_pellucine_snapshot", {Fault::Kind::Body, 0, 0, 1, R"({"wallet":{"gold_balance":5}})"});
    enterMainScene();
    EXPECT_TRUE(fs::exists(file)) << "the player's file was wiped";
    EXPECT_EQ(backend.player(userId()).syncCount, syncs) << "a new cloud state was pushed";
    EXPECT_EQ(manager().LastSyncedGold(), 5);
}

// Zero must not be mistaken for a base that is not known. From a base of 0, a balance of 10 gives
// a delta of 10, and the backend's 0 becomes 10.
TEST_F(SaveManager, AWalletOfZeroIsABaseAndTheNextDeltaIsMeasuredFromIt) {
    signIn();
    backend.updatePlayer(userId(), [](auto& p) {
        p.exists = true;
        p.wallet.gold = 0;
    });
    enterMainScene();
    EXPECT_TRUE(manager().WalletBaseKnown());
    EXPECT_EQ(manager().LastSyncedGold(), 0);
    EXPECT_EQ(user().SoftCurrency().Value(), 0);
    user().SoftCurrency().SetValue(10);
    ASSERT_TRUE(sync());
    EXPECT_EQ(backend.player(userId()).wallet.gold, 10);
}

TEST_F(SaveManager, EachAccountHasItsOwnFile) {
    signIn("g-ana");
    enterMainScene();
    const auto ana = manager().SaveFilePath();
    leaveMainScene();
    run(auth().SignOut());
    signIn("g-ben");
    enterMainScene();
    EXPECT_NE(manager().SaveFilePath(), ana);
    // The second path must hold the second account's id, which rules out a name that merely
    // differs by chance.
    EXPECT_NE(manager().SaveFilePath().find(userId()), std::string::npos);
    EXPECT_TRUE(fs::exists(ana));
}

}  // namespace
}  // namespace cloud_tests
