// A whole session of the board game without a screen, on a fresh data folder and the
// shipped content: a new player taps the generators until the energy is gone, merging
// equal items (and selling or using what cannot merge) to make room, levels up, receives
// the level prizes in the reward stock, quits, and a second start restores it all.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "board/factories/headless/HeadlessFieldCell.h"
#include "board/field/FieldLogicModel.h"
#include "board/generators/FieldElementExtensions.h"
#include "board/messages/LevelUpMessage.h"
#include "board/messages/LoadedGameMessage.h"
#include "board/messages/MergeElementsMessage.h"
#include "board/root/GameRoot.h"
#include "board/services/stock/ElementsStockServiceModel.h"
#include "board/services/user/UserServiceModel.h"
#include "core/di/DiContainer.h"
#include "core/messages/IMessageBus.h"
#include "core/services/IConfigsService.h"
#include "core/services/IGameFieldService.h"
#include "engine/io/DataDirectory.h"
#include "engine/log/Log.h"
#include "engine/loop/FrameLoop.h"
#include "engine/random/Random.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/tasks/TaskScheduler.h"
#include "engine/time/Time.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace {

using namespace Blendora;
using Blendora::SimpleDI::DiContainer;
using Core::Configs::Elements::ElementConfigPtr;
using Core::Configs::Types::ElementType;
using Core::FieldElements::FieldElementPtr;
using Core::FieldElements::GridPoint;
using Game::Field::Headless::HeadlessFieldCell;

// What a restart must bring back of one board cell.
struct CellRecord {
    // Id of the element's kind, a plain string that stays valid when the configs are loaded again.
    std::string kind;
    bool blocked = false;
    // Charges ready to drop and charges gathered so far; -1 marks an element without generator
    // parameters.
    int ready = -1, gathered = -1;
    // Lets two whole board maps be compared with a single equality check.
    bool operator==(const CellRecord&) const = default;
};

// Runs the real game scene and plays it through taps and drags on cells. start() and quit() stand
// for launching and leaving the game, and the helpers choose the next move from the current board.
class ScriptedGame : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // A fixed seed keeps the random drops the same from run to run.
        engine::Random::seedForTests(2026);
        engine::io::setDataDirectory(data.path());
        engine::Resources::setRoot(testing_support::resourcesDir());
        engine::Log::setConsoleEnabled(false);
        // Waiting for charges in whole seconds of game time.
        engine::Time::setMaximumDeltaTime(1.0f);
        Game::GameRoot::RegisterScene();
    }
    // The console switch is global and is turned on again for other tests.
    void TearDown() override {
        EngineFixture::TearDown();
        engine::Log::setConsoleEnabled(true);
    }

    // Loads the scene and steps frames until the game reports that it has loaded. Returns false if
    // there is no bus or that message does not arrive in time. It works for a first launch as well
    // as for a restart on the same data folder.
    bool start() {
        // On a restart the flag is still true from the first launch and would end the wait at
        // once.
        loaded = false;
        EXPECT_TRUE(engine::SceneManager::loadSceneNow(Game::GameRoot::SceneName));
        bus = DiContainer::Get<Core::Messages::IMessageBus>();
        if (!bus) return false;
        // Subscribed after the scene has created the bus but before frames are stepped, so the
        // message is not missed.
        bus->AddListener<Game::Messages::LoadedGameMessage>([this](const auto&) { loaded = true; });
        bus->AddListener<Game::Messages::MergeElementsMessage>([this](const Game::Messages::MergeElementsMessage& m) {
            merged.push_back(m.NewElement->ConfigParameters()->ElementConfig());
        });
        if (!stepUntil([this] { return loaded; })) return false;
        // Fetched again on each start, since quit() clears the container that supplied the
        // previous pointers.
        board = DiContainer::Get<Game::Field::FieldLogicModel>();
        user = DiContainer::Get<Game::Services::UserServiceModel>();
        return true;
    }
    // Tasks are dropped and scenes unloaded before the container is cleared, so nothing running
    // there still asks for its services. Afterwards bus, board and user must not be used until
    // start() has fetched them again.
    void quit() {
        engine::FrameLoop::quit();
        engine::TaskScheduler::reset();
        engine::SceneManager::unloadAll();
        DiContainer::Clear();
    }

    // Precondition: the point is a board cell whose component is alive and headless.
    HeadlessFieldCell& cell(GridPoint at) {
        return *dynamic_cast<HeadlessFieldCell*>(board->CellComponents.at(at).lock());
    }
    bool isGenerator(const FieldElementPtr& e) const {
        return e->InfoParameters()->Type() == ElementType::Generator;
    }
    // False for an empty cell as well as for an element that is locked or busy.
    bool draggable(GridPoint at) { return cell(at).FieldElementPresenter() && cell(at).FieldElementPresenter()->IsAvailable(); }
    // Generators that can drop right now. One that still has open parameters is left out even if
    // it has charges.
    std::vector<FieldElementPtr> generatorsWithCharges() const {
        std::vector<FieldElementPtr> out;
        for (const auto& [p, e] : board->FieldElements)
            if (e->GeneratorParameters() && !e->GeneratorOpenParameters() && e->GeneratorParameters()->AvailableToDrop() > 0)
                out.push_back(e);
        return out;
    }
    // Two equal items that can merge, the first one free to drag.
    std::optional<std::pair<GridPoint, GridPoint>> mergePair() {
        for (const auto& [a, first] : board->FieldElements) {
            // The dragged item must be free to move and must have a next step in its chain;
            // generators are left alone.
            if (isGenerator(first) || !draggable(a) || !Game::Helpers::FieldElementExtensions::GetNextInEvolution(first))
                continue;
            // The target needs just the same kind on another cell. It is not checked for a lock,
            // so a blocked item can be merged onto.
            for (const auto& [b, second] : board->FieldElements)
                if (b != a && second->ConfigParameters()->ElementConfig() == first->ConfigParameters()->ElementConfig())
                    return std::make_pair(a, b);
        }
        return std::nullopt;
    }
    // An item to use (consumables) or sell, to make room when nothing merges.
    std::optional<GridPoint> spendable() {
        std::optional<GridPoint> cheapest;
        // Starts far above the prices, so the first sellable item replaces it.
        int price = 1 << 30;
        for (const auto& [p, e] : board->FieldElements) {
            if (isGenerator(e) || e->InfoParameters()->IsBlocked() || !cell(p).FieldElementPresenter()) continue;
            const auto& settings = e->ConfigParameters()->ElementConfig()->CommonSettings;
            if (settings.IsConsumable) return p;
            // The strict comparison keeps the earlier of two equal prices: with 5, 3 and 3 the
            // first 3 is chosen.
            if (settings.SellCostSettings.Amount > 0 && settings.SellCostSettings.Amount < price) {
                price = settings.SellCostSettings.Amount;
                cheapest = p;
            }
        }
        return cheapest;
    }
    void tapTwice(GridPoint at) {
        cell(at).Tap();
        cell(at).Tap();
    }
    // Position in the evolution chain counted from 1, or 0 for a kind without a chain. The third
    // entry has offset 2 and therefore tier 3.
    static int tierOf(const ElementConfigPtr& kind, const Core::Services::IConfigsService& configs) {
        auto chain = configs.GetEvolutionByElement(kind.get());
        if (!chain) return 0;
        return static_cast<int>(std::find(chain->Chain.begin(), chain->Chain.end(), kind) - chain->Chain.begin()) + 1;
    }
    // Copies the board into plain values, so the record can still be compared after quit() has
    // taken the session down.
    std::map<GridPoint, CellRecord> boardRecord() const {
        std::map<GridPoint, CellRecord> out;
        for (const auto& [p, e] : board->FieldElements) {
            // Fills kind and lock; the two charge fields keep their -1 unless the element has
            // generator parameters.
            CellRecord record{e->ConfigParameters()->ElementConfig()->Id(), e->InfoParameters()->IsBlocked()};
            if (auto& charge = e->GeneratorParameters()) {
                record.ready = charge->AvailableToDrop();
                record.gathered = charge->ChargedCount();
            }
            out[p] = record;
        }
        return out;
    }

    // Both launches of a test share this folder, which is how the second one finds what the first
    // one saved.
    testing_support::TempDir data;
    Core::Messages::IMessageBus* bus = nullptr;
    Game::Field::FieldLogicModel* board = nullptr;
    Game::Services::UserServiceModel* user = nullptr;
    bool loaded = false;
    // Results of merges in the order they happened, kept across a restart.
    std::vector<ElementConfigPtr> merged;
};

TEST_F(ScriptedGame, ANewPlayerPlaysLevelsUpAndARestartRestoresIt) {
    engine::LogCapture log;
    ASSERT_TRUE(start());
    auto* configs = DiContainer::Get<Core::Services::IConfigsService>();
    const auto game = configs->GameConfig();
    ASSERT_TRUE(game);
    EXPECT_EQ(user->Energy().Value(), game->EnergyCap);
    EXPECT_EQ(user->Level().Value(), 1);
    ASSERT_FALSE(generatorsWithCharges().empty()) << "the shipped board starts with charged generators";

    // Tap until the energy is gone; merge, use or sell to make room; wait for charges.
    int drops = 0;
    // The action limit stops a session that can make no progress; the check after the loop then
    // fails because energy is left.
    for (int action = 0; user->Energy().Value() > 0 && action < 20000; ++action) {
        // A drop needs a free cell, so room decides between tapping a generator and clearing
        // space.
        const bool room = DiContainer::Get<Core::Services::IGameFieldService>()->GetFreeCell().has_value();
        auto charged = generatorsWithCharges();
        if (room && !charged.empty()) {
            // Energy is compared before and after the tap with no frame in between, so the
            // countdown cannot add a point and hide the cost.
            const int before = user->Energy().Value();
            cell(charged.front()->InfoParameters()->LogicPosition()).Tap();
            ASSERT_EQ(user->Energy().Value(), before - 1) << "one energy per drop";
            ++drops;
        } else if (auto pair = mergePair()) {
            // Reached when the board is full or no generator has a charge. Dropping an item on its
            // equal frees one cell.
            cell(pair->first).DragTo(&cell(pair->second).gameObject());
        } else if (auto spend = room ? std::nullopt : spendable()) {
            // Items are spent just when the board is full; with room left, waiting for charges
            // costs nothing.
            tapTwice(*spend);
        } else {
            // Ten seconds of game time in steps of one second, when there is nothing to tap, merge
            // or spend.
            runFor(10.0, 1.0);  // the generators recharge
        }
        step();
    }
    ASSERT_EQ(user->Energy().Value(), 0);
    // The player started at the cap and pays one energy per drop, so emptying the bar takes at
    // least that many drops. Points restored along the way can make it more.
    EXPECT_GE(drops, game->EnergyCap);

    // Out of energy: a tap on a charged generator drops nothing.
    runFor(300.0, 1.0);
    // The HUD's energy countdown restored a point per period meanwhile; the bar is empty again.
    user->Energy().SetValue(0);
    auto charged = generatorsWithCharges();
    // A charged generator must exist, or the refused tap would say nothing about energy.
    ASSERT_FALSE(charged.empty());
    const auto elements = board->FieldElements.size();
    // Drops the earlier entries, so the message found below comes from this tap. The error count
    // at the end of the test therefore starts here as well.
    log.clear();
    cell(charged.front()->InfoParameters()->LogicPosition()).Tap();
    EXPECT_TRUE(log.contains("Not enough energy."));
    EXPECT_EQ(board->FieldElements.size(), elements);

    // The merges went up the chains.
    ASSERT_FALSE(merged.empty());
    int highest = 0;
    for (const auto& kind : merged) highest = std::max(highest, tierOf(kind, *configs));
    // A merge yields the next step of a chain, so two first-tier items give tier 2. Reaching 3
    // takes a merge of two second-tier items.
    EXPECT_GE(highest, 3);

    // An order pays 50 experience; the level-up button applies what is due: 20 then 25.
    user->Experience().SetValue(50);
    bus->Fire(Game::Messages::LevelUpMessage{});
    // One message applies both level-ups: 50 - 20 = 30 is still enough for the next, and 30 - 25 =
    // 5 remains, so the level goes from 1 to 3.
    EXPECT_EQ(user->Level().Value(), 3);
    EXPECT_EQ(user->Experience().Value(), 5);
    std::vector<std::string> prizes;
    // Prizes are stored under the level being left, so going from 1 to 3 collects the entries of
    // levels 1 and 2.
    for (int level = 1; level <= 2; ++level) {
        auto entry = configs->GetLevelUpData(level);
        ASSERT_TRUE(entry);
        for (const auto& prize : entry->Bonuses) prizes.push_back(prize->Id());
    }
    std::vector<std::string> stocked;
    for (const auto& kind : DiContainer::Get<Game::Services::ElementsStockServiceModel>()->Elements)
        stocked.push_back(kind->Id());
    // Compares order as well as content: the stock must hold the prizes in the order the levels
    // were passed.
    EXPECT_EQ(stocked, prizes);
    // Fixes the number too, because two empty lists would also be equal.
    EXPECT_EQ(stocked.size(), 5u);

    // Let the generators fill up, so nothing is charging across the restart.
    runFor(1500.0, 1.0);
    // Taken after the long wait and right before quitting, so no later change on the board can
    // separate the record from the saved state.
    const auto savedBoard = boardRecord();
    const auto savedUser = user->GetData();
    quit();

    ASSERT_TRUE(start());
    // Covers kinds, locks and generator charges of the whole board, and also fails if an element
    // is missing or extra.
    EXPECT_EQ(boardRecord(), savedBoard);
    const auto restored = user->GetData();
    EXPECT_EQ(restored->Name(), savedUser->Name());
    EXPECT_EQ(restored->Level(), 3);
    EXPECT_EQ(restored->Experience(), 5);
    EXPECT_EQ(restored->SoftCurrency(), savedUser->SoftCurrency());
    EXPECT_EQ(restored->HardCurrency(), savedUser->HardCurrency());
    EXPECT_EQ(restored->Splitters(), savedUser->Splitters());
    // Energy came back for the time since it was spent, as it does for every returning player.
    const std::int64_t periods = (engine::Time::utcUnixSeconds() - savedUser->EnergyRestoringStartTime()) /
                                 game->EnergyRestoreTime;
    // The division counts whole periods, and the cap limits the result. With 3 energy saved and 2
    // full periods passed, 5 is expected, or the cap if that is lower.
    EXPECT_EQ(restored->Energy(), std::min<std::int64_t>(savedUser->Energy() + periods, game->EnergyCap));
    stocked.clear();
    for (const auto& kind : DiContainer::Get<Game::Services::ElementsStockServiceModel>()->Elements)
        stocked.push_back(kind->Id());
    // The stock comes from the new session's container, so matching the old list shows that the
    // prizes were saved and loaded in order.
    EXPECT_EQ(stocked, prizes);
    // Also covers the restart, since the capture stays open until the end. On failure the first
    // error line is printed, guarded because an empty list has no front element.
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0u) << (log.lines(engine::LogLevel::Error).empty()
                                                              ? ""
                                                              : log.lines(engine::LogLevel::Error).front());
}

}  // namespace
