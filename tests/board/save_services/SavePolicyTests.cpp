/*
 * Runs the three save policies inside a real container and message bus, with fakes supplying the
 * records, and checks which files come out, in what order and when. A test sends requests through
 * the save interface, moves the clock frame by frame, fires the board-loaded message or the quit
 * pass, then reads back what the strategy received. The strategy is swapped per fixture: a
 * recorder for order and timing, a gated disk for threading, and the real encrypted one over a
 * temporary folder for files and failures. The interval policy writes on a thread of its own, so
 * its results may be read only after waiting for pending writes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <type_traits>

#include "board/messages/BoardMessages.h"
#include "board/messages/LoadedGameMessage.h"
#include "board/services/saves/GameSaveEveryIntervalService.h"
#include "board/services/saves/GameSaveOnEveryActionService.h"
#include "board/services/saves/GameSaveOnQuitService.h"
#include "board/services/saves/GameSaveRecords.h"
#include "board/services/saves/strategies/AesEncryptedJsonStrategy.h"
#include "core/di/DiContainer.h"
#include "core/helpers/MonoEventsListener.h"
#include "core/messages/MessageBus.h"
#include "engine/io/DataDirectory.h"
#include "engine/log/Log.h"
#include "engine/tasks/Tasks.h"
#include "engine/time/Time.h"
#include "tests/board/save_services/SaveTestSupport.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace Blendora;
using Blendora::SimpleDI::DiContainer;
using Core::Saves::GameSaveType;
using Game::Services::Saves::GameSaveEveryIntervalService;
using Game::Services::Saves::GameSaveOnEveryActionService;
using Game::Services::Saves::GameSaveOnQuitService;
using Game::Services::Saves::GameSaveRecords;
using Strings = std::vector<std::string>;

// The order matters as much as the names: tests compare whole vectors, so a policy that writes the
// same five files in another sequence fails.
const Strings AllFiles = {"field.dat", "user.dat", "inventory.dat", "stock.dat", "evoprogress.dat"};

// The container as the board's root fills it, with fakes for the services that gather records.
template <class Policy>
class PolicyFixture : public testing_support::EngineFixture {
protected:
    // Registrations come first, then PostProcess, then the lookups. A binding added after
    // PostProcess would come too late for this sequence.
    void SetUp() override {
        EngineFixture::SetUp();
        Game::Messages::RegisterBoardMessages();
        DiContainer::Register<Core::Messages::IMessageBus, Core::Messages::MessageBus>().AsSingleton();
        DiContainer::RegisterInterfacesFor<Policy>().AsSingleton();
        DiContainer::RegisterInstance<Core::Services::IConfigsService>(configs);
        DiContainer::RegisterInstance<Core::Services::IEvolutionsService>(evolutions);
        DiContainer::RegisterInstance<Game::Services::Saves::IFieldSaveSource>(field);
        DiContainer::RegisterInstance<Core::Services::IInventoryService>(inventory);
        DiContainer::RegisterInstance<Core::Services::IElementsStockService>(stock);
        DiContainer::RegisterInstance<Game::Services::Saves::IUserSaveSource>(user);
        // Called from SetUp and not from a constructor, so a derived fixture's override is the one
        // that runs.
        bindStrategy();
        DiContainer::PostProcess();
        saver = DiContainer::Get<Core::Services::IGameSaveService>();
        // Tests need calls such as QueuedValues and WriteNow on the concrete type. The cast yields
        // null if the container resolved the interface to some other class.
        policy = dynamic_cast<Policy*>(saver);
        bus = DiContainer::Get<Core::Messages::IMessageBus>();
    }
    virtual void bindStrategy() {
        DiContainer::RegisterInstance<Game::Services::Saves::Strategies::ISerializeStrategy>(recorder);
    }

    // One frame of the game loop: the clock, the frame, the container's tick.
    void frame(double seconds = 1.0 / 60) {
        // The clock moves before the container ticks, so the policy's update already sees the time
        // of this frame.
        step(1, seconds);
        DiContainer::Update();
    }
    void framesFor(double seconds, double perFrame = 1.0 / 60) {
        // Adding 0.5 rounds to the nearest frame count, so a quotient that lands just under a
        // whole number does not lose a frame. For example, 10.1 s at 1/60 gives 606 frames, and
        // 9.75 s at 0.25 gives 39.
        const int frames = static_cast<int>(seconds / perFrame + 0.5);
        for (int i = 0; i < frames; ++i) frame(perFrame);
    }
    void request(GameSaveType value) { (void)saver->Save(value); }
    // The cloud writes its file right after asking for the records: whatever the policy does with
    // a plain request, these are on disk when the call returns, and never before the board loaded.
    void writeNowPutsTheRecordsOnDisk() {
        policy->WriteNowAndWait(GameSaveType::All);
        EXPECT_TRUE(takeWritten().empty()) << "written before the board loaded";
        boardLoaded();
        // A single flag is used on purpose: the quit-only policy ignores a plain request for User,
        // yet WriteNow must still write it.
        policy->WriteNowAndWait(GameSaveType::User);
        EXPECT_EQ(takeWritten(), (Strings{"user.dat"}));
        // The same call in its task form, run to its end here, so both ways in are covered.
        engine::Tasks::run(policy->WriteNow(GameSaveType::All));
        EXPECT_EQ(takeWritten(), AllFiles);
    }
    void boardLoaded() { bus->Fire<Game::Messages::LoadedGameMessage>(); }
    void quit() { Core::Helpers::MonoEventsListener::RunApplicationQuitPass(); }
    // The interval policy writes on its own thread: what it was handed is on disk first.
    void writesDone() {
        // The condition depends on the template argument, so the call is not instantiated for the
        // other policies and they need no WaitForWrites.
        if constexpr (std::is_same_v<Policy, GameSaveEveryIntervalService>) policy->WaitForWrites();
    }
    // Hands over the names recorded since the last call and leaves the list empty, so consecutive
    // checks in a test do not see each other's files. The wait comes first because the interval
    // policy's thread may still be adding to the list.
    Strings takeWritten() {
        writesDone();
        return std::exchange(recorder->written, {});
    }

    // The fixture keeps its own handle to each fake, so a test can change a record or a setting
    // after SetUp and the policy works with the changed value.
    std::shared_ptr<save_tests::FakeConfigs> configs = std::make_shared<save_tests::FakeConfigs>();
    std::shared_ptr<save_tests::FakeEvolutions> evolutions = std::make_shared<save_tests::FakeEvolutions>();
    std::shared_ptr<save_tests::FakeField> field = std::make_shared<save_tests::FakeField>();
    std::shared_ptr<save_tests::FakeInventory> inventory = std::make_shared<save_tests::FakeInventory>();
    std::shared_ptr<save_tests::FakeStock> stock = std::make_shared<save_tests::FakeStock>();
    std::shared_ptr<save_tests::FakeUser> user = std::make_shared<save_tests::FakeUser>();
    std::shared_ptr<save_tests::RecordingStrategy> recorder = std::make_shared<save_tests::RecordingStrategy>();
    // Plain pointers to objects obtained from the container; the fixture does not delete them.
    Core::Services::IGameSaveService* saver = nullptr;
    Policy* policy = nullptr;
    Core::Messages::IMessageBus* bus = nullptr;
};

using IntervalPolicy = PolicyFixture<GameSaveEveryIntervalService>;

// Thirty seconds is three full intervals, and still nothing may be written. The loaded message
// itself then flushes the queue, with no further frame needed. Stock comes before user because
// these are two separate requests, kept in the order they were made.
TEST_F(IntervalPolicy, RequestsDuringStartUpAreWrittenWhenTheBoardHasLoaded) {
    request(GameSaveType::Stock);
    request(GameSaveType::User);
    framesFor(30);
    EXPECT_TRUE(takeWritten().empty());
    boardLoaded();
    EXPECT_EQ(takeWritten(), (Strings{"stock.dat", "user.dat"}));
    EXPECT_TRUE(policy->QueuedValues().empty());
}

TEST_F(IntervalPolicy, RequestsFromTheStartUpWorkerThreadAreQueued) {
    std::thread worker([this] {
        request(GameSaveType::Inventory);
        request(GameSaveType::EvolutionsProgress);
    });
    // Joining before the first frame makes the queue's content certain, so the check does not
    // depend on how the threads interleave.
    worker.join();
    frame();
    EXPECT_TRUE(takeWritten().empty());
    boardLoaded();
    EXPECT_EQ(takeWritten(), (Strings{"inventory.dat", "evoprogress.dat"}));
}

// Duplicates are judged by the whole flag value, not by single flags. Field and Field|User are
// different values, so both stay queued and field.dat is written twice. One combined value, in
// contrast, is unpacked in the fixed writing order, whatever order its flags were joined in.
TEST_F(IntervalPolicy, EachValueIsQueuedOnceInFirstRequestedOrder) {
    const struct {
        const char* name;
        std::vector<GameSaveType> requests;
        Strings written;
    } cases[] = {
        {"same value thrice", {GameSaveType::Field, GameSaveType::Field, GameSaveType::Field}, {"field.dat"}},
        {"stock before user", {GameSaveType::Stock, GameSaveType::User}, {"stock.dat", "user.dat"}},
        {"field then field|user",
         {GameSaveType::Field, GameSaveType::Field | GameSaveType::User},
         {"field.dat", "field.dat", "user.dat"}},
        {"flags in writing order, not flag order",
         {GameSaveType::EvolutionsProgress | GameSaveType::Stock | GameSaveType::Inventory | GameSaveType::User |
          GameSaveType::Field},
         AllFiles},
    };
    // Loading the board first with an empty queue means that the writes below come from the
    // interval and not from the loaded message.
    boardLoaded();
    for (const auto& c : cases) {
        for (auto value : c.requests) request(value);
        framesFor(10);
        EXPECT_EQ(takeWritten(), c.written) << c.name;
    }
}

TEST_F(IntervalPolicy, WritesAtEachIntervalOfRealTimeWhateverTheTimeScale) {
    // Quarter-second frames keep the sums exact.
    constexpr double Frame = 0.25;
    boardLoaded();
    engine::Time::setTimeScale(0.0f);
    request(GameSaveType::User);
    // 39 frames of 0.25 s make 9.75 s, so the fortieth frame below is the one that reaches ten
    // seconds. With the time scale at zero, a policy counting scaled time would never get there.
    framesFor(9.75, Frame);
    EXPECT_TRUE(takeWritten().empty());
    frame(Frame);
    EXPECT_EQ(takeWritten(), Strings{"user.dat"});
    // The clock restarts after every interval, with or without anything to write: a request
    // made 9 s into the next interval waits only the last second.
    framesFor(9.0, Frame);
    request(GameSaveType::Stock);
    // 36 frames have passed since the last write and these three make 39, so the single frame
    // after them completes the interval.
    framesFor(0.75, Frame);
    EXPECT_TRUE(takeWritten().empty());
    frame(Frame);
    EXPECT_EQ(takeWritten(), Strings{"stock.dat"});
    engine::Time::setTimeScale(1.0f);
}

// One frame of 12 s passes the ten-second mark by itself. If the policy capped long frames, the
// request would still be waiting.
TEST_F(IntervalPolicy, AStalledFrameCountsInFullTowardsTheInterval) {
    boardLoaded();
    request(GameSaveType::User);
    frame(12.0);
    EXPECT_EQ(takeWritten(), Strings{"user.dat"});
}

TEST_F(IntervalPolicy, TheIntervalComesFromTheGameConfig) {
    // Set after the policy was resolved but before the board loads, so the interval must not be
    // fixed any earlier than that.
    configs->game->SaveInterval = 2.0f;
    boardLoaded();
    request(GameSaveType::Inventory);
    // 1.9 s and then 2.1 s lie clearly on either side of the two-second limit, so rounding in the
    // 1/60 steps cannot decide the result.
    framesFor(1.9);
    EXPECT_TRUE(takeWritten().empty());
    framesFor(0.2);
    EXPECT_EQ(takeWritten(), Strings{"inventory.dat"});
}

// A quit writes the complete set without consuming the queue: the Stock request made before it
// adds no sixth file and is still queued afterwards.
TEST_F(IntervalPolicy, QuitWritesAllFiveInOrderAndLeavesTheQueue) {
    quit();
    EXPECT_TRUE(takeWritten().empty()) << "nothing before the board has loaded";
    boardLoaded();
    request(GameSaveType::Stock);
    quit();
    EXPECT_EQ(takeWritten(), AllFiles);
    EXPECT_EQ(policy->QueuedValues(), std::vector{GameSaveType::Stock});
}

TEST_F(IntervalPolicy, AFailedWriteIsTriedAgainAtTheNextInterval) {
    boardLoaded();
    // Both flags travel as one queued value. After the flush only the part that failed goes back,
    // so the queue holds Field alone and user.dat is not written a second time.
    request(GameSaveType::Field | GameSaveType::User);
    recorder->failNext = 1;  // the field write fails, the user write goes through
    engine::LogCapture log;
    framesFor(10.1);
    EXPECT_EQ(takeWritten(), Strings{"user.dat"});
    EXPECT_EQ(policy->QueuedValues(), std::vector{GameSaveType::Field});
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "[GameSaveEveryIntervalService] Will try the failed records"));
    // The total is now 20.1 s, just past the second interval, which is when the retry is due.
    framesFor(10.0);
    EXPECT_EQ(takeWritten(), Strings{"field.dat"});
    EXPECT_TRUE(policy->QueuedValues().empty());
}

// A missing record differs from a failed write: with no level there is nothing to hand to the
// disk, so the request is logged and dropped instead of queued again. The Stock half of the same
// value must still be written.
TEST_F(IntervalPolicy, ARecordThatCannotBeGatheredIsLoggedAndNotRetried) {
    field->level = nullptr;
    boardLoaded();
    engine::LogCapture log;
    request(GameSaveType::Field | GameSaveType::Stock);
    framesFor(10.1);
    EXPECT_EQ(takeWritten(), Strings{"stock.dat"});
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "[GameSaveEveryIntervalService] Cannot save Field: "));
    EXPECT_TRUE(policy->QueuedValues().empty());
}

// Covers the three ways a write can start: a request, the loaded message and the quit pass. The
// object is still called after Dispose, so it has to tolerate that quietly.
TEST_F(IntervalPolicy, DisposeStopsListening) {
    policy->Dispose();
    request(GameSaveType::User);
    boardLoaded();
    quit();
    EXPECT_TRUE(takeWritten().empty());
}

// A disk that takes its time: each write waits until the test opens the gate (or a time-out
// passes) and notes the text it wrote and whether the gate was open by then.
class SlowDisk final : public Game::Services::Saves::Strategies::ISerializeStrategy {
public:
    struct Written {
        std::string file, text;
        bool gateWasOpen;
    };
    std::string SaveDir() const override { return "Saves"; }
    // Preparing does no work on the disk: it returns a closure, and the wait, the call to text()
    // and the write happen on whichever thread runs it. The closure holds a bare this, so the disk
    // must outlive every batch.
    PreparedWrite PrepareRecord(std::string_view, std::string_view fileName, RecordText text) override {
        return {PreparedWrite::State::Ready, [this, file = std::string(fileName), text = std::move(text)] {
                    std::unique_lock lock(mutex);
                    // Waiting releases the mutex, which lets open() take it. The limit matters if
                    // a write runs on the test's own thread: that thread could then never reach
                    // open(), so the wait ends after two seconds with open false and the test
                    // fails instead of hanging.
                    const bool open = gate.wait_for(lock, std::chrono::seconds(2), [this] { return gateOpen; });
                    written.push_back({file, text(), open});
                    // Reports success even after a time-out, so the policy does not queue a retry;
                    // the late gate shows up through gateWasOpen.
                    return true;
                }};
    }
    // The counter rises when the returned closure runs, not when it is requested, so it counts
    // finishing steps that were really carried out.
    std::function<void()> FinishWrites() override {
        return [this] {
            std::lock_guard lock(mutex);
            ++finishes;
        };
    }
    std::optional<std::string> LoadRecordText(std::string_view) override { return std::nullopt; }
    // The flag changes under the mutex so that a writer between its check and its sleep cannot
    // miss the signal. The gate stays open from then on, and later writes pass straight through.
    void open() {
        {
            std::lock_guard lock(mutex);
            gateOpen = true;
        }
        gate.notify_all();
    }

    // Guards gateOpen, written and finishes, which the writing thread and the test both touch.
    std::mutex mutex;
    std::condition_variable gate;
    bool gateOpen = false;
    std::vector<Written> written;
    int finishes = 0;
};

class IntervalPolicyOnASlowDisk : public PolicyFixture<GameSaveEveryIntervalService> {
protected:
    // The recorder is not bound here, so takeWritten would come back empty; these tests read
    // disk->written instead.
    void bindStrategy() override {
        DiContainer::RegisterInstance<Game::Services::Saves::Strategies::ISerializeStrategy>(disk);
    }
    // Opening the gate first releases any batch still waiting, for instance after a failed
    // assertion, so the teardown does not sit through the time-outs.
    void TearDown() override {
        disk->open();
        PolicyFixture::TearDown();
    }
    std::shared_ptr<SlowDisk> disk = std::make_shared<SlowDisk>();
};

TEST_F(IntervalPolicyOnASlowDisk, AFlushNeverWaitsForTheDisk) {
    boardLoaded();
    request(GameSaveType::Field | GameSaveType::User);
    framesFor(10.1);  // the flush happens in here; the disk is still closed
    // Two records were requested but the count is one, because pending writes are counted in
    // batches.
    EXPECT_EQ(policy->PendingWrites(), 1u);
    disk->open();
    policy->WaitForWrites();
    ASSERT_EQ(disk->written.size(), 2u);
    for (const auto& w : disk->written) EXPECT_TRUE(w.gateWasOpen) << w.file << " was written on the frame's thread";
    EXPECT_EQ(disk->finishes, 1) << "one folder flush per batch";
}

// Three flushes pile up behind the closed gate. They must land as energies 1, 2, 3, since a batch
// overtaking another would leave an older profile as the final file. It also shows that a later
// change does not reach into a batch already queued.
TEST_F(IntervalPolicyOnASlowDisk, BatchesLandInOrderAndTheLastStateWins) {
    boardLoaded();
    for (int energy : {1, 2, 3}) {
        user->user.SetEnergy(energy);
        request(GameSaveType::User);
        framesFor(10.0);  // each flush seals the profile as it is at that moment
    }
    disk->open();
    policy->WaitForWrites();
    ASSERT_EQ(disk->written.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        auto read = Game::User::UserData::FromJsonText(disk->written[static_cast<size_t>(i)].text);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->Energy(), i + 1);
    }
    EXPECT_EQ(disk->finishes, 3);
}

TEST_F(IntervalPolicyOnASlowDisk, TheBoardIsWrittenAsItWasAtTheFlushNotAsItIsWhenTheDiskGetsToIt) {
    boardLoaded();
    field->level->FieldWidth = 7;
    request(GameSaveType::Field);
    framesFor(10.1);
    field->level->FieldWidth = 9;  // the live record changes while the batch waits for the disk
    // Emptying the list through the live record catches a shallow snapshot: the width alone would
    // survive a plain copy, but a list still shared with the live record would read back empty.
    field->level->SavedElementsData->clear();
    disk->open();
    policy->WaitForWrites();
    ASSERT_EQ(disk->written.size(), 1u);
    auto read = Game::Field::FieldData::FromJsonText(disk->written[0].text);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->FieldWidth, 7);
    EXPECT_FALSE(read->SavedElementsData->empty());
}

TEST_F(IntervalPolicyOnASlowDisk, QuitReturnsOnlyOnceEverythingIsWritten) {
    boardLoaded();
    request(GameSaveType::Stock);
    framesFor(10.1);
    // quit() blocks the test's thread, so another one has to open the gate. The 50 ms delay is
    // long enough for quit to start waiting and far below the disk's two-second limit.
    std::thread opener([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        disk->open();
    });
    quit();
    {
        // The lock protects the read in case quit came back too early and the writer is still
        // adding. It is released before the join because open() needs the same mutex.
        std::lock_guard lock(disk->mutex);
        ASSERT_EQ(disk->written.size(), 6u) << "the stock flush and the five records of the quit";
        EXPECT_EQ(disk->written[0].file, "stock.dat");
        EXPECT_EQ(disk->written[5].file, "evoprogress.dat");
    }
    opener.join();
    EXPECT_EQ(policy->PendingWrites(), 0u);
}

// The same policy over the real envelope in a temporary data folder.
class IntervalPolicyOnDisk : public PolicyFixture<GameSaveEveryIntervalService> {
protected:
    void bindStrategy() override {
        // The data folder is set before the container can build the strategy, so the real user
        // folder is not touched.
        engine::io::setDataDirectory(dir.path());
        DiContainer::RegisterInterfacesFor<Game::Services::Saves::Strategies::AesEncryptedJsonStrategy>()
            .AsSingleton();
    }
    fs::path saves() const { return dir.path() / "Saves"; }
    testing_support::TempDir dir;
};

// A plain file named Saves stands where the folder should be, so both writes fail. They return to
// the queue as one combined value, and once the file is removed the next interval writes them with
// no new request.
TEST_F(IntervalPolicyOnDisk, AnUnwritableSaveFolderLosesNoRequest) {
    { std::ofstream(saves()) << "in the way"; }
    boardLoaded();
    request(GameSaveType::User | GameSaveType::Stock);
    engine::LogCapture log;
    framesFor(10.1);
    writesDone();
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "[AesEncryptedJsonStrategy] Failed to save UserData: "));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "[AesEncryptedJsonStrategy] Failed to save ElementsStockData: "));
    EXPECT_EQ(policy->QueuedValues(), std::vector{GameSaveType::User | GameSaveType::Stock});

    fs::remove(saves());
    framesFor(10.0);
    writesDone();
    EXPECT_TRUE(policy->QueuedValues().empty());
    auto* strategy = DiContainer::Get<Game::Services::Saves::Strategies::ISerializeStrategy>();
    const auto saved = strategy->Load<Game::User::UserData>();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->ToJsonText(), save_tests::sampleUser().ToJsonText());
    EXPECT_TRUE(fs::exists(saves() / "stock.dat"));
}

TEST_F(IntervalPolicyOnDisk, ARecordWhoseFileCouldNotBeReadIsNeitherWrittenNorRetried) {
    // A non-empty folder under the name user.dat exists but cannot be read as a file, and it
    // cannot simply be replaced either.
    fs::create_directories(saves() / "user.dat" / "inside");
    auto* strategy = DiContainer::Get<Game::Services::Saves::Strategies::ISerializeStrategy>();
    // The load has to come before the request, so that the strategy has already met the unreadable
    // file when it is asked to write over it.
    EXPECT_FALSE(strategy->Load<Game::User::UserData>());
    boardLoaded();
    request(GameSaveType::User | GameSaveType::Stock);
    framesFor(10.1);
    writesDone();
    EXPECT_TRUE(fs::exists(saves() / "user.dat" / "inside"));
    EXPECT_TRUE(fs::exists(saves() / "stock.dat"));
    EXPECT_TRUE(policy->QueuedValues().empty()) << "trying again cannot help";
}

TEST_F(IntervalPolicyOnDisk, QuitWritesTheFiveFilesThatReadBack) {
    boardLoaded();
    quit();
    // No wait is needed before looking at the files, because quit returns after the writes are
    // done.
    for (const auto& name : AllFiles) EXPECT_TRUE(fs::exists(saves() / name)) << name;
    auto* strategy = DiContainer::Get<Game::Services::Saves::Strategies::ISerializeStrategy>();
    EXPECT_EQ(strategy->Load<Game::Field::FieldData>()->ToJsonText(), save_tests::sampleField().ToJsonText());
    // The literal texts pin the short key names of the stored format; renaming a key would make
    // existing saves unreadable and fails here.
    EXPECT_EQ(strategy->Load<Game::ElementsStock::ElementsStockData>()->ToJsonText(), R"({"e":["kind-1","kind-2"]})");
    EXPECT_EQ(strategy->Load<Game::Factories::Inventory::InventoryData>()->ToJsonText(), R"({"s":12,"e":[]})");
    EXPECT_EQ(strategy->Load<Game::Evolutions::EvolutionsProgressData>()->ToJsonText(),
              R"({"ep":[{"id":"chain-1","p":4}]})");
}

using EveryActionPolicy = PolicyFixture<GameSaveOnEveryActionService>;

// Unlike the interval policy, this one writes a request even before the board has loaded and
// without a frame passing; only the quit depends on the loaded message. The combined value comes
// out as user then stock, following the fixed order.
TEST_F(EveryActionPolicy, WritesEachRequestAtOnceInTheFixedOrder) {
    request(GameSaveType::Stock | GameSaveType::User);
    EXPECT_EQ(takeWritten(), (Strings{"user.dat", "stock.dat"}));
    quit();
    EXPECT_TRUE(takeWritten().empty()) << "a quit before the board loaded writes nothing";
    boardLoaded();
    quit();
    EXPECT_EQ(takeWritten(), AllFiles);
}

using QuitOnlyPolicy = PolicyFixture<GameSaveOnQuitService>;

// A request for part of the records is logged and dropped, while All is written at once, even
// before the board has loaded. The quit pass still writes nothing until then.
TEST_F(QuitOnlyPolicy, WritesOnlyAllAndAtQuit) {
    engine::LogCapture log;
    request(GameSaveType::User);
    EXPECT_TRUE(takeWritten().empty());
    EXPECT_TRUE(log.contains(engine::LogLevel::Info,
                             "[GameSaveOnQuitService] This save strategy works only on application quit."));
    request(GameSaveType::All);
    EXPECT_EQ(takeWritten(), AllFiles);
    quit();
    EXPECT_TRUE(takeWritten().empty());
    boardLoaded();
    quit();
    EXPECT_EQ(takeWritten(), AllFiles);
}

TEST_F(QuitOnlyPolicy, WriteNowWritesTheRecordsAtOnceOnceTheBoardHasLoaded) { writeNowPutsTheRecordsOnDisk(); }
TEST_F(EveryActionPolicy, WriteNowWritesTheRecordsAtOnceOnceTheBoardHasLoaded) { writeNowPutsTheRecordsOnDisk(); }

// Needs no container, since RefreshLevel works on the arguments alone. The two lists are
// independent: cell (2, 0) is unlocked but holds no element, so two elements and three cells are
// expected.
TEST(GameSaveRecords, RefreshLevelRebuildsTheListsAndKeepsTheSize) {
    using Core::FieldElements::GridPoint;
    Game::Field::FieldData level = save_tests::sampleField();
    level.FieldWidth = 5;
    level.FieldHeight = 6;
    // Given in reverse on purpose: the map sorts by point, so (0, 3) with "a" precedes (1, 1) with
    // "b" in the rebuilt list.
    const std::map<GridPoint, std::string> board{{GridPoint(1, 1), "b"}, {GridPoint(0, 3), "a"}};
    const std::set<GridPoint> unlocked{GridPoint(0, 3), GridPoint(1, 1), GridPoint(2, 0)};
    GameSaveRecords::RefreshLevel(
        level, board,
        [](const std::string& id) {
            // Carries the id into the element's parameters, which lets the checks below tell which
            // board entry each saved element came from.
            Core::FieldElements::FieldElementData e;
            e.ConfigParameters = Core::FieldElements::SavedConfigParameters{id, std::nullopt};
            return e;
        },
        unlocked);
    EXPECT_EQ(level.FieldWidth, 5);
    EXPECT_EQ(level.FieldHeight, 6);
    ASSERT_EQ(level.SavedElementsData->size(), 2u);
    EXPECT_EQ((*level.SavedElementsData)[0].ConfigParameters->ElementId, "a");
    EXPECT_EQ((*level.SavedElementsData)[1].ConfigParameters->ElementId, "b");
    EXPECT_EQ(*level.UnlockedCells, (std::vector{GridPoint(0, 3), GridPoint(1, 1), GridPoint(2, 0)}));
}

}  // namespace
