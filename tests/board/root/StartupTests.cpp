// The board scene from its first frame to LoadedGameMessage, on a fresh data folder, with the
// shipped configuration: first play, a returning player, damaged or foreign records, faults.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include "board/factories/headless/HeadlessFieldCell.h"
#include "board/field/FieldLogicModel.h"
#include "board/messages/LoadedGameMessage.h"
#include "board/messages/RemoveElementMessage.h"
#include "board/root/GameRoot.h"
#include "board/saves/ElementsStockData.h"
#include "board/saves/EvolutionsProgressData.h"
#include "board/saves/FieldData.h"
#include "board/saves/InventoryData.h"
#include "board/saves/UserData.h"
#include "board/services/configs/IConfigProcessor.h"
#include "board/services/field/GameFieldService.h"
#include "board/services/game/GameServiceModel.h"
#include "board/services/inventory/InventoryServiceModel.h"
#include "board/services/saves/GameSaveEveryIntervalService.h"
#include "board/services/saves/strategies/AesEncryptedJsonStrategy.h"
#include "board/services/stock/ElementsStockServiceModel.h"
#include "board/services/user/UserServiceModel.h"
#include "core/di/DiContainer.h"
#include "core/messages/IMessageBus.h"
#include "core/services/IConfigsService.h"
#include "core/services/ICurrencyService.h"
#include "core/services/IGameFieldService.h"
#include "core/services/IGameSaveService.h"
#include "core/services/IElementsStockService.h"
#include "core/services/IEvolutionsService.h"
#include "core/services/IGeneratorsService.h"
#include "core/services/IInventoryService.h"
#include "engine/io/DataDirectory.h"
#include "engine/log/Log.h"
#include "engine/loop/FrameLoop.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/tasks/TaskScheduler.h"
#include "engine/tasks/WorkerPool.h"
#include "engine/time/Time.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace Blendora;
using Blendora::SimpleDI::DiContainer;
using Core::Configs::Elements::CurrencySettings;
using Core::Configs::Types::CurrencyType;
using Game::Services::Saves::Strategies::AesEncryptedJsonStrategy;
using Texts = std::map<std::string, std::string>;

// storedTexts() and the first-play check walk this list. A new record needs its file name here and
// a change to the checks that expect five texts.
const std::vector<std::string> RecordFiles = {"field.dat", "user.dat", "inventory.dat", "stock.dat",
                                              "evoprogress.dat"};

class BoardStartup : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The data folder belongs to this fixture object, so each test begins without records.
        // Both paths are set before a scene is loaded, because the start-up reads from them.
        engine::io::setDataDirectory(data.path());
        engine::Resources::setRoot(testing_support::resourcesDir());
        Game::GameRoot::RegisterScene();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        // The resource root outlives the fixture, and one test points it at an empty folder, so it
        // is put back for the tests that follow.
        engine::Resources::setRoot(testing_support::resourcesDir());
    }

    // Loads the board scene and plays frames until the board has loaded; false when it did not
    // (the start-up gave up, or the wait timed out).
    bool start(const std::function<bool()>& gaveUp = [] { return false; }) {
        // A test may call start() twice to play a returning player. Resetting the count lets it
        // check for one announcement per start.
        loaded = 0;
        EXPECT_TRUE(engine::SceneManager::loadSceneNow(Game::GameRoot::SceneName));
        // Fetched again on each start: quit() clears the container, so the pointer from an earlier
        // start is no longer usable.
        bus = DiContainer::Get<Core::Messages::IMessageBus>();
        if (!bus) return false;
        // The listener joins once the scene is loaded, so only an announcement made in a later
        // frame is counted.
        bus->AddListener<Game::Messages::LoadedGameMessage>([this](const Game::Messages::LoadedGameMessage&) {
            ++loaded;
        });
        // gaveUp lets a test that expects a failed start end the wait as soon as it sees the sign,
        // rather than run it to its limit.
        stepUntil([&] { return loaded > 0 || gaveUp(); });
        // The extra frames give a second announcement the chance to show up in the count, and let
        // work that follows loading run before the wait for the writer.
        step(5);
        savesWritten();
        return loaded > 0;
    }
    // The saver writes on its own thread: what it was handed so far is on disk.
    void savesWritten() {
        // WaitForWrites() belongs to the concrete saver and not to the interface. With another
        // save service, or none, the cast gives null and there is nothing to wait for.
        if (auto* saver = dynamic_cast<Game::Services::Saves::GameSaveEveryIntervalService*>(
                DiContainer::Get<Core::Services::IGameSaveService>()))
            saver->WaitForWrites();
    }
    // The application quits (all five records written) and the scene ends.
    void quit() {
        // The order matters: quitting writes the records, so it must come while the scene and its
        // services still exist. Pending tasks, the scene and the container go after that. Pointers
        // taken with get() have to be fetched again after the next start().
        engine::FrameLoop::quit();
        engine::TaskScheduler::reset();
        engine::SceneManager::unloadAll();
        DiContainer::Clear();
    }

    template <class T>
    T* get() {
        return DiContainer::Get<T>();
    }
    fs::path saves() const { return data.path() / "Saves"; }
    // The decrypted text of every record file.
    Texts storedTexts() {
        // Uses a strategy of its own and no running service, so it also works after quit(). A file
        // that gives no text is left out of the map, which is why callers check the size before
        // they compare.
        AesEncryptedJsonStrategy strategy;
        strategy.Initialize();
        Texts texts;
        for (const auto& file : RecordFiles)
            if (auto text = strategy.LoadRecordText(file)) texts[file] = *text;
        return texts;
    }
    Game::Field::FieldData storedBoard() {
        AesEncryptedJsonStrategy strategy;
        strategy.Initialize();
        auto board = strategy.Load<Game::Field::FieldData>();
        EXPECT_TRUE(board.has_value());
        // Falls back to an empty board after the failure is noted, so that an empty optional is
        // not dereferenced.
        return board ? *board : Game::Field::FieldData{};
    }
    void storeBoard(const Game::Field::FieldData& board) {
        AesEncryptedJsonStrategy strategy;
        strategy.Initialize();
        // A failed ASSERT returns from this helper only; the test is marked as failed, but its
        // next line still runs.
        ASSERT_TRUE(strategy.Save(board));
    }

    // Lives as long as the fixture, so a second start() in the same test finds the records of the
    // first.
    testing_support::TempDir data;
    Core::Messages::IMessageBus* bus = nullptr;
    int loaded = 0;
};

TEST_F(BoardStartup, FirstPlayBuildsEverythingFromTheConfigAndWritesTheFiveRecordsSealed) {
    // Everything below reads the state of this one start, so there is no point in going on without
    // it.
    ASSERT_TRUE(start());
    EXPECT_EQ(loaded, 1);
    auto game = get<Core::Services::IConfigsService>()->GameConfig();
    auto level = get<Core::Services::IConfigsService>()->LevelConfig();
    auto inventoryConfig = get<Core::Services::IConfigsService>()->InventoryConfig();
    ASSERT_TRUE(game && level && inventoryConfig);

    auto* user = get<Game::Services::UserServiceModel>();
    std::smatch number;
    const std::string name = user->Name().Value().value_or("");
    // The test cannot know the number in advance, so it checks the form of the name and the upper
    // bound.
    ASSERT_TRUE(std::regex_match(name, number, std::regex("User([0-9]+)"))) << name;
    EXPECT_LE(std::stoi(number[1]), 65534);
    EXPECT_EQ(user->Energy().Value(), game->EnergyCap);
    EXPECT_EQ(user->SoftCurrency().Value(), game->InitialSoftCurrency);
    EXPECT_EQ(user->HardCurrency().Value(), game->InitialHardCurrency);
    EXPECT_EQ(user->Splitters().Value(), game->InitialSplittersCount);
    EXPECT_EQ(user->Level().Value(), 1);
    EXPECT_EQ(user->Experience().Value(), 0);
    // Energy is at its cap, so nothing is being restored and the start time is -1 rather than a
    // moment in time.
    EXPECT_EQ(user->EnergyRestoringStartTime(), -1);

    EXPECT_TRUE(get<Game::Services::ElementsStockServiceModel>()->Elements.empty());
    auto* inventory = get<Game::Services::InventoryServiceModel>();
    EXPECT_EQ(inventory->InventorySize(), inventoryConfig->InitialCapacity);
    EXPECT_TRUE(inventory->InventoryElements().empty());

    auto* board = get<Game::Field::FieldLogicModel>();
    EXPECT_EQ(board->FieldWidth, level->FieldWidth);
    EXPECT_EQ(board->FieldHeight, level->FieldHeight);
    // A level entry may come without an element. Only entries that have one can put something on
    // the board.
    const auto withElement = std::count_if(level->FieldElementsData.begin(), level->FieldElementsData.end(),
                                           [](const auto& entry) { return entry.Element != nullptr; });
    EXPECT_EQ(static_cast<long>(board->FieldElements.size()), withElement);
    // Evolution progress was raised for every element before the board loaded.
    auto* evolutions = get<Core::Services::IEvolutionsService>();
    for (const auto& [point, element] : board->FieldElements) {
        const auto& chain = element->ConfigParameters()->EvolutionData();
        if (!chain) continue;
        // The tier counts from 1: an element at index 2 of its chain needs a progress of at least
        // 3. Progress may be higher, since another element of the same chain can stand further
        // along. Elements without a chain are skipped.
        const auto tier = std::find(chain->Chain.begin(), chain->Chain.end(),
                                    element->ConfigParameters()->ElementConfig()) - chain->Chain.begin();
        EXPECT_GE(evolutions->GetEvolutionProgress(chain->Id), tier + 1) << point.ToString();
    }
    // The board view was built when the board loaded, and with it the open cells.
    auto* field = dynamic_cast<Game::Services::GameFieldService*>(get<Core::Services::IGameFieldService>());
    // The presenter is asked of the concrete service, so the cast must succeed before the next
    // check can use it.
    ASSERT_NE(field, nullptr);
    EXPECT_NE(field->FieldPresenter(), nullptr);
    EXPECT_FALSE(board->UnlockedCells.Empty());
    ASSERT_NE(get<Game::Services::GameServiceModel>()->LoadedLevel(), nullptr);
    // Comparing the JSON texts covers every field written to them, and needs no equality operator
    // on the level type.
    EXPECT_EQ(get<Game::Services::GameServiceModel>()->LoadedLevel()->ToJsonText(),
              get<Game::Converters::IConfigProcessor>()->BuildLevel().ToJsonText());

    // The saver wrote every record when the board loaded, each in the envelope.
    for (const auto& file : RecordFiles) {
        const fs::path path = saves() / file;
        ASSERT_TRUE(fs::exists(path)) << file;
        const auto size = fs::file_size(path);
        // After 48 bytes of envelope the rest must be whole AES blocks of 16 bytes. One block
        // gives the smallest file, 48 + 16 = 64; 80 or 96 would fit too, while 70 would not.
        EXPECT_GE(size, 64u) << file;
        EXPECT_EQ((size - 48) % 16, 0u) << file;
    }
    const Texts stored = storedTexts();
    ASSERT_EQ(stored.size(), 5u);
    for (const auto& [file, text] : stored) {
        std::ifstream in(saves() / file, std::ios::binary);
        const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Looks for the first six characters of the decrypted text in the raw bytes; finding them
        // would mean that the record lies on disk in plain form.
        EXPECT_EQ(raw.find(text.substr(0, 6)), std::string::npos) << file << " is not sealed";
    }
    EXPECT_EQ(stored.at("user.dat"), user->GetData()->ToJsonText());
    // The two empty collections are written differently: null for the stock and an empty list for
    // the inventory. The texts are matched exactly, so a change in either record's format shows up
    // here.
    EXPECT_EQ(stored.at("stock.dat"), R"({"e":null})");
    EXPECT_EQ(stored.at("inventory.dat"),
              R"({"s":)" + std::to_string(inventoryConfig->InitialCapacity) + R"(,"e":[]})");

    // Frames go on without a second announcement.
    step(60);
    EXPECT_EQ(loaded, 1);
}

TEST_F(BoardStartup, AReturningPlayerGetsBackExactlyWhatWasSaved) {
    ASSERT_TRUE(start());
    // Play a little: pay, spend energy, take a reward, store a board element.
    auto* currency = get<Core::Services::ICurrencyService>();
    // Asserted, because a refused payment would leave the profile as it was and the comparison
    // after the restart would prove less.
    ASSERT_TRUE(currency->TryPay(CurrencySettings{CurrencyType::Soft, 17}));
    ASSERT_TRUE(currency->TryPay(CurrencySettings{CurrencyType::Energy, 5}));
    auto kinds = get<Core::Services::IConfigsService>()->GetConfigs();
    ASSERT_GE(kinds.size(), 2u);
    get<Core::Services::IElementsStockService>()->Add(kinds[1]);
    auto* board = get<Game::Field::FieldLogicModel>();
    ASSERT_FALSE(board->FieldElements.empty());
    // The pair is copied out of the map, not bound by reference: the removal below erases this
    // entry, and element is read again after the restart.
    const auto [cell, element] = *board->FieldElements.begin();
    get<Core::Services::IInventoryService>()->Add(element);
    Game::Messages::RemoveElementMessage remove;
    remove.RemoveAtPoint = cell;
    // Adding to the inventory is followed by a separate removal from the board, so the element
    // ends up in one place. onBoard is counted only after that.
    bus->Fire(remove);
    const size_t onBoard = board->FieldElements.size();
    get<Game::Services::UserServiceModel>()->TarnelToken().SetValue(9);
    // Taken after the last change to the user, so the text holds both payments and the 9 set
    // above.
    const std::string userBefore = get<Game::Services::UserServiceModel>()->GetData()->ToJsonText();
    quit();
    // Read once quit() has returned, so this is the closing write and not an earlier one.
    const Texts saved = storedTexts();
    ASSERT_EQ(saved.size(), 5u);
    EXPECT_EQ(saved.at("user.dat"), userBefore);

    // The clock keeps its time across quit(), so the second start sees the gap. As no full period
    // has passed, energy and its start time must come back unchanged, and the whole user text can
    // be compared.
    clock->advance(30);  // closed for half a minute: less than one energy period
    ASSERT_TRUE(start());
    EXPECT_EQ(loaded, 1);
    auto* user = get<Game::Services::UserServiceModel>();
    EXPECT_EQ(user->GetData()->ToJsonText(), userBefore);
    EXPECT_EQ(user->TarnelToken().Value(), 9);
    EXPECT_EQ(get<Game::Services::ElementsStockServiceModel>()->Elements.size(), 1u);
    // Kinds are compared by id, since kinds[1] was obtained from the first start and the restored
    // element from the second.
    EXPECT_EQ(get<Game::Services::ElementsStockServiceModel>()->Elements.front()->Id(), kinds[1]->Id());
    ASSERT_EQ(get<Game::Services::InventoryServiceModel>()->InventoryElements().size(), 1u);
    EXPECT_EQ(get<Game::Services::InventoryServiceModel>()->InventoryElements()[0]->ConfigParameters()->ElementConfig()->Id(),
              element->ConfigParameters()->ElementConfig()->Id());
    EXPECT_EQ(get<Game::Field::FieldLogicModel>()->FieldElements.size(), onBoard);
    EXPECT_FALSE(get<Game::Field::FieldLogicModel>()->FieldElements.contains(cell));
    // What the second start wrote back is what the first one left.
    EXPECT_EQ(storedTexts(), saved);
}

TEST_F(BoardStartup, EnergyRegeneratedWhileClosedIsAddedAtStartUp) {
    ASSERT_TRUE(start());
    auto* user = get<Game::Services::UserServiceModel>();
    const auto cap = get<Core::Services::IConfigsService>()->GameConfig()->EnergyCap;
    const auto period = get<Core::Services::IConfigsService>()->GameConfig()->EnergyRestoreTime;
    ASSERT_GT(period, 0);
    // Going below the cap starts the restoring, so the start time becomes the current second, as
    // the assertion below confirms.
    user->Energy().SetValue(3);
    const std::int64_t spentAt = user->EnergyRestoringStartTime();
    ASSERT_EQ(spentAt, engine::Time::utcUnixSeconds());
    quit();

    // Four full periods bring four points, 3 + 4 = 7, unless the cap is lower. The start time
    // moves on by the four whole periods only, so the 20 seconds left over still count towards the
    // next point.
    clock->advance(4.0 * period + 20);
    ASSERT_TRUE(start());
    // The old pointer belonged to the container that quit() cleared.
    user = get<Game::Services::UserServiceModel>();
    EXPECT_EQ(user->Energy().Value(), std::min(cap, 7));
    EXPECT_EQ(user->EnergyRestoringStartTime(), spentAt + 4 * period);
}

TEST_F(BoardStartup, ASavedElementOfAnUnknownKindIsLeftOutAndTheRestLoads) {
    ASSERT_TRUE(start());
    const size_t elements = get<Game::Field::FieldLogicModel>()->FieldElements.size();
    quit();

    auto board = storedBoard();
    ASSERT_TRUE(board.SavedElementsData.has_value());
    ASSERT_EQ(board.SavedElementsData->size(), elements);
    // A copy of a real element, so that only the kind and the cell differ from a record the loader
    // accepts.
    auto foreign = board.SavedElementsData->front();
    ASSERT_TRUE(foreign.ConfigParameters.has_value() && foreign.InfoParameters.has_value());
    foreign.ConfigParameters->ElementId = "no-such-kind";
    // The far corner, with the row given first: a board 9 high and 7 wide would give {8, 6}.
    foreign.InfoParameters->LogicPosition = {board.FieldHeight - 1, board.FieldWidth - 1};
    // Placed at the front, so the loader meets the unknown kind first and has to carry on to reach
    // the valid elements.
    board.SavedElementsData->insert(board.SavedElementsData->begin(), foreign);
    storeBoard(board);

    ASSERT_TRUE(start());
    EXPECT_EQ(loaded, 1);
    // start() has waited for the writer, so the record read below is the one written by this
    // second run.
    EXPECT_EQ(get<Game::Field::FieldLogicModel>()->FieldElements.size(), elements);
    // The next board write no longer holds it.
    EXPECT_EQ(storedBoard().SavedElementsData->size(), elements);
}

TEST_F(BoardStartup, TwoElementsSavedOnOneCellKeepTheFirstAndStartUpGoesOn) {
    ASSERT_TRUE(start());
    const size_t elements = get<Game::Field::FieldLogicModel>()->FieldElements.size();
    quit();
    auto board = storedBoard();
    // The copy names the same cell as its original. The record now has one entry more than before,
    // and the count on the board must still be the old one.
    board.SavedElementsData->push_back(board.SavedElementsData->front());
    storeBoard(board);

    // Opened after the first run, so the warning can only come from loading the doubled record.
    engine::LogCapture log;
    ASSERT_TRUE(start());
    EXPECT_EQ(get<Game::Field::FieldLogicModel>()->FieldElements.size(), elements);
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "[PrepareFieldCommand] Two elements were saved on"));
}

TEST_F(BoardStartup, AChainAddedSinceTheLastRunEntersTheProgressTable) {
    ASSERT_TRUE(start());
    quit();
    // Works on the files directly: first to cut the table between the two runs, then to read what
    // the second run wrote.
    AesEncryptedJsonStrategy strategy;
    strategy.Initialize();
    auto progress = strategy.Load<Game::Evolutions::EvolutionsProgressData>();
    ASSERT_TRUE(progress.has_value());
    // At least two entries, so that the table is shortened by the removal and not emptied.
    ASSERT_GE(progress->EvolutionsProgress().size(), 2u);
    // The saved table from before the level had its last chain.
    const auto added = progress->EvolutionsProgress().back();
    ASSERT_TRUE(added.EvolutionId.has_value());
    progress->EvolutionsProgress().pop_back();
    ASSERT_TRUE(strategy.Save(*progress));

    ASSERT_TRUE(start());
    // The saved table no longer tells this chain's progress, so the start-up has to arrive at the
    // same value by itself.
    EXPECT_EQ(get<Core::Services::IEvolutionsService>()->GetEvolutionProgress(*added.EvolutionId), added.Progress);
    auto stored = strategy.Load<Game::Evolutions::EvolutionsProgressData>();
    ASSERT_TRUE(stored.has_value());
    // The entry is expected at the back again, so its place in the table is checked along with its
    // content.
    EXPECT_EQ(stored->EvolutionsProgress().back(), added) << "the start-up writes it back";
}

TEST_F(BoardStartup, TheShippedGardenShedChargesWhileItOpensInItsStatedTimeAndThenDrops) {
    ASSERT_TRUE(start());
    auto* board = get<Game::Field::FieldLogicModel>();
    auto* user = get<Game::Services::UserServiceModel>();
    auto* generators = get<Core::Services::IGeneratorsService>();
    // Searched by the name in the shipped configuration. Renaming the element there, or taking it
    // off the opening board, ends the test at the assertion below.
    auto found = std::find_if(board->FieldElements.begin(), board->FieldElements.end(), [](const auto& entry) {
        return entry.second->ConfigParameters()->ElementConfig()->CommonSettings.Name == "Garden Shed";
    });
    ASSERT_NE(found, board->FieldElements.end());
    // Copied out of the map, which gains an entry when the shed drops.
    const auto [point, shed] = *found;
    const auto& settings = shed->ConfigParameters()->ElementConfig()->GeneratorSettings;
    // The rest relies on these settings: it has to be opened, begins without a charge and takes
    // time to open.
    ASSERT_TRUE(settings.NeedOpen && !settings.Charged && settings.OpenTime > 0);
    // Present while the shed is still to be opened and null once it is open; the checks below read
    // the state from this.
    ASSERT_NE(shed->GeneratorOpenParameters(), nullptr);
    EXPECT_TRUE(shed->GeneratorParameters()->Charging());
    EXPECT_EQ(shed->GeneratorParameters()->AvailableToDrop(), 0);

    // Closed and empty: a refill is refused and costs nothing.
    user->HardCurrency().SetValue(100);
    generators->TrySkipCharging(shed);
    EXPECT_EQ(user->HardCurrency().Value(), 100);
    EXPECT_EQ(shed->GeneratorParameters()->AvailableToDrop(), 0);

    generators->TryOpen(shed);
    runFor(settings.OpenTime / 2.0, 0.25);
    ASSERT_NE(shed->GeneratorOpenParameters(), nullptr);
    // With an OpenTime of 60, half leaves 30 seconds, and anything from 29.5 to 30.5 passes. The
    // margin allows for time moving in steps.
    EXPECT_NEAR(shed->GeneratorOpenParameters()->RemainingTime().Value(), settings.OpenTime / 2.0, 0.5);
    // Runs half a second past the stated time, so that the last step does not fall just short of
    // it.
    runFor(settings.OpenTime / 2.0 + 0.5, 0.25);
    EXPECT_EQ(shed->GeneratorOpenParameters(), nullptr) << "open in its stated time";

    // Its first batch gathers from the first run on; then a tap drops an element.
    runFor(settings.MinDrop * settings.ChargeTime, 0.25);
    EXPECT_EQ(shed->GeneratorParameters()->AvailableToDrop(), settings.MinDrop);
    // Both values are read right before the tap, so that the differences below are due to the tap
    // alone.
    const auto before = board->FieldElements.size();
    const auto energy = user->Energy().Value();
    // The board holds its cells weakly, and Tap() is called on the headless kind. An expired cell
    // or another kind gives null and stops the test. The plain pointer does not keep the cell
    // alive; its owner has to.
    auto* cell = dynamic_cast<Game::Field::Headless::HeadlessFieldCell*>(board->CellComponents.at(point).lock());
    ASSERT_NE(cell, nullptr);
    cell->Tap();
    EXPECT_EQ(board->FieldElements.size(), before + 1);
    EXPECT_EQ(user->Energy().Value(), energy - 1);
}

TEST_F(BoardStartup, WithoutTheConfigsTheStartUpStopsAndTheSceneKeepsRunning) {
    testing_support::TempDir noResources;
    // Replaces the root after SetUp() and before the load. The folder is gone when the test body
    // ends, and TearDown() then points the root back at the real resources.
    engine::Resources::setRoot(noResources.path());
    engine::LogCapture log;
    // The error line serves as the sign to stop waiting, so the test does not sit through the
    // whole wait for an announcement that will not come.
    EXPECT_FALSE(start([&log] { return log.contains(engine::LogLevel::Error, "[GameService] The start-up stopped: "); }));
    EXPECT_EQ(loaded, 0);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "[GameService] The start-up stopped: "));
    // A failed start-up must leave the scene standing, so its root object can still be found.
    EXPECT_NE(engine::SceneManager::findObject("GameRoot"), nullptr);
    // Nothing was written: the board never loaded.
    EXPECT_FALSE(fs::exists(saves() / "user.dat"));
}

// Holds every worker of the pool until released, so a start-up's worker step waits in the queue;
// release() returns once every job posted before it has ended (each worker has then come round
// to one of the closing jobs, which wait for each other).
class WorkerHold {
public:
    // Returns only when every worker is parked in a job, so a job posted afterwards stays in the
    // queue until release().
    WorkerHold() : _held(occupyAll()) {}
    // Also covers a test that leaves early through a failed assertion; the workers would otherwise
    // wait for ever.
    ~WorkerHold() { release(); }
    void release() {
        // A test may release by hand and the destructor then calls again; the second call must not
        // post another round.
        if (_released) return;
        _released = true;
        _held->open();
        // With 4 workers, 4 closing jobs are posted behind the waiting ones. Each keeps its worker
        // until all 4 have arrived, so no worker can take two, and all must be done with earlier
        // jobs. This relies on the pool starting jobs in the order posted. The new barrier is
        // opened at once, which leaves the pool free again.
        occupyAll()->open();
    }

private:
    // Shared with the jobs: a woken job still takes the mutex after open() has returned.
    struct Barrier {
        std::mutex mutex;
        std::condition_variable changed;
        size_t arrived = 0;
        bool opened = false;
        void open() {
            std::lock_guard lock(mutex);
            // Set under the mutex, so a job cannot find it false and then miss the notification
            // before it begins to wait.
            opened = true;
            changed.notify_all();
        }
    };
    // Posts a job per worker and returns once all of them run; each then waits for open().
    static std::shared_ptr<Barrier> occupyAll() {
        auto barrier = std::make_shared<Barrier>();
        const size_t workers = engine::WorkerPool::threadCount();
        for (size_t i = 0; i < workers; ++i)
            engine::WorkerPool::post([barrier] {
                std::unique_lock lock(barrier->mutex);
                ++barrier->arrived;
                // One condition variable serves both the caller, waiting for arrivals, and the
                // jobs, waiting for opened. Waking just one waiter could pick a job and leave the
                // caller asleep.
                barrier->changed.notify_all();
                // Waiting gives up the mutex, which lets the next job arrive and be counted.
                barrier->changed.wait(lock, [&] { return barrier->opened; });
            });
        std::unique_lock lock(barrier->mutex);
        barrier->changed.wait(lock, [&] { return barrier->arrived == workers; });
        return barrier;
    }
    std::shared_ptr<Barrier> _held;
    bool _released = false;
};

TEST_F(BoardStartup, EndingTheSceneDuringTheStartUpStopsItCleanly) {
    // The start-up cannot finish while the workers are held, however fast the machine.
    WorkerHold hold;
    // start() is not used here: it would wait for an announcement that cannot come while the
    // workers are held.
    ASSERT_TRUE(engine::SceneManager::loadSceneNow(Game::GameRoot::SceneName));
    bus = DiContainer::Get<Core::Messages::IMessageBus>();
    bus->AddListener<Game::Messages::LoadedGameMessage>([this](const Game::Messages::LoadedGameMessage&) { ++loaded; });
    // Two frames let the start-up get under way before the scene is taken from it.
    step(2);
    engine::SceneManager::unloadAll();
    // Released only after the scene is gone, so whatever the start-up had queued ends late. The 30
    // frames that follow give any leftover continuation time to run and to show itself as an
    // announcement.
    hold.release();
    step(30);
    EXPECT_EQ(loaded, 0);
    // The test never clears the container itself, so unloading the scene has to do it.
    EXPECT_FALSE(DiContainer::Has<Core::Messages::IMessageBus>());
}

}  // namespace
