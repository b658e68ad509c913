// The cheat service on a board of test cells: the showcase checkpoints' open square and lock
// prices, the generator list after the rebuild, and the sandbox-only rule for balances.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "account/auth/PlayerSessionData.h"
#include "board/field/FieldLogicModel.h"
#include "board/field/IFieldCell.h"
#include "board/services/user/UserServiceModel.h"
#include "core/di/DiContainer.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "shell/cheats/DebugCheatService.h"
#include "tests/support/EngineFixture.h"

namespace {

using Blendora::Core::FieldElements::GridPoint;
using Blendora::Game::Field::FieldLogicModel;
using Blendora::Game::Services::UserServiceModel;
using Blendora::SimpleDI::DiContainer;
using Drevikon::Auth::PlayerSessionData;
using Drevikon::Auth::TarnelSessionMode;
using Drevikon::DebugSystem::DebugCheatService;

// A cell that remembers how it was last locked.
class RecordingCell final : public engine::Component, public Blendora::Game::Field::IFieldCell {
public:
    engine::Transform* ObjectContainer() const override { return nullptr; }
    // Counts its calls so that a test can tell a cell set exactly once from one set repeatedly or
    // never touched.
    void SetLocked(bool isLocked, std::int32_t cost) override {
        locked = isLocked;
        price = cost;
        ++calls;
    }
    bool locked = true;
    // Starts at -1 because 0 is a real result, the price of an open cell; an untouched cell stays
    // recognisable.
    std::int32_t price = -1;
    int calls = 0;
};

class CheatService : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        PlayerSessionData::Instance().SetSessionMode(TarnelSessionMode::DevCheatSandbox);
        // The cheat service is built without arguments and reaches the user and the field through
        // the container, so both must be registered before a cheat is called.
        DiContainer::RegisterInstance(user);
        DiContainer::RegisterInstance(field);
    }
    // A board of rows x columns test cells.
    void makeBoard(int rows, int columns) {
        field.FieldHeight = rows;
        field.FieldWidth = columns;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                auto& cell = engine::GameObject::create("Cell").add<RecordingCell>();
                cells[GridPoint(r, c)] = &cell;
                field.CellComponents[GridPoint(r, c)] = cell.handleAs<RecordingCell>();
            }
    }

    UserServiceModel user;
    FieldLogicModel field;
    DebugCheatService cheats;
    std::map<GridPoint, RecordingCell*> cells;
};

TEST_F(CheatService, LevelFiveOpensTheShowcaseSquareAndPricesTheRestByDistance) {
    // Wide enough for every distance from 3 to 11 from the board's middle (row 4, column 3).
    makeBoard(13, 11);
    // The level starts above the checkpoint's, the soft currency below its floor of 5000, and the
    // hard currency at 900. That shows the level being set outright while balances are only ever
    // raised.
    user.Level().SetValue(20);
    user.SoftCurrency().SetValue(1200);
    user.HardCurrency().SetValue(900);
    cheats.ApplyCheckpointLevel5();  // no curtain in this scene: applied at once

    // The prices fit 50 * 1.15^(d - 1), rounded: d = 3 gives 66.1 and so 66, d = 6 gives 100.6 and
    // so 101, d = 11 gives 202.3 and so 202.
    const std::map<int, std::int32_t> priceByDistance{{3, 66}, {4, 76}, {5, 87}, {6, 101}, {7, 116},
                                                      {8, 133}, {9, 153}, {10, 176}, {11, 202}};
    std::map<int, int> seen;
    for (const auto& [point, cell] : cells) {
        SCOPED_TRACE(point.ToString());
        const int r = point.X();
        const int c = point.Y();
        EXPECT_EQ(cell->calls, 1);
        // The 5 x 5 square around row 4, column 3. That middle is fixed and does not move with the
        // board: the centre of these 13 x 11 cells would be row 6, column 5.
        if (r >= 2 && r <= 6 && c >= 1 && c <= 5) {
            EXPECT_FALSE(cell->locked);
            EXPECT_EQ(cell->price, 0);
            EXPECT_TRUE(field.UnlockedCells.Contains(point));
            continue;
        }
        EXPECT_TRUE(cell->locked);
        EXPECT_FALSE(field.UnlockedCells.Contains(point));
        // Steps along rows plus steps along columns: cell (2, 0) is 2 + 3 = 5 away and costs 87.
        // The far corner (12, 10) is 15 away; cells beyond 11 are checked for their lock but not
        // for a price.
        const int d = std::abs(r - 4) + std::abs(c - 3);
        if (auto it = priceByDistance.find(d); it != priceByDistance.end()) {
            EXPECT_EQ(cell->price, it->second) << "d = " << d;
            ++seen[d];
        }
    }
    EXPECT_EQ(seen.size(), priceByDistance.size()) << "every distance of the table was on the board";
    // The level falls to 5, the balances never fall.
    EXPECT_EQ(user.Level().Value(), 5);
    EXPECT_EQ(user.SoftCurrency().Value(), 5000);
    EXPECT_EQ(user.HardCurrency().Value(), 900);
    EXPECT_EQ(user.Energy().Value(), 100);
}

TEST_F(CheatService, LevelFiveOnTheGameBoardShape) {
    makeBoard(9, 7);
    cheats.ApplyCheckpointLevel5();
    int open = 0;
    for (const auto& [point, cell] : cells) open += cell->locked ? 0 : 1;
    EXPECT_EQ(open, 25);
    // 9 x 7 = 63 cells, less the 25 open ones.
    EXPECT_EQ(cells.size() - open, 38u);
    // Each corner is 4 rows and 3 columns from the middle, so d = 7 and the price is 116. Below,
    // (0, 3) has d = 4 and (4, 0) has d = 3.
    for (const GridPoint corner : {GridPoint(0, 0), GridPoint(0, 6), GridPoint(8, 0), GridPoint(8, 6)}) {
        SCOPED_TRACE(corner.ToString());
        EXPECT_EQ(cells[corner]->price, 116);
    }
    EXPECT_EQ(cells[GridPoint(0, 3)]->price, 76);
    EXPECT_EQ(cells[GridPoint(4, 0)]->price, 66);
}

TEST_F(CheatService, LevelFifteenOpensEveryCellWhateverTheBoardSize) {
    // The second board has fewer rows and more columns than the first, so a fixed range of 9 x 7
    // would leave its columns 7 to 11 locked.
    for (const auto& [rows, columns] : {std::pair{9, 7}, std::pair{4, 12}}) {
        SCOPED_TRACE(std::to_string(rows) + "x" + std::to_string(columns));
        // Both maps are emptied because points such as (8, 6) exist only on the first board and
        // would otherwise stay in the second.
        cells.clear();
        field.CellComponents.clear();
        makeBoard(rows, columns);
        cheats.ApplyCheckpointLevel15();
        for (const auto& [point, cell] : cells) {
            EXPECT_FALSE(cell->locked) << point.ToString();
            EXPECT_TRUE(field.UnlockedCells.Contains(point));
        }
        EXPECT_EQ(user.Level().Value(), 15);
        EXPECT_GE(user.SoftCurrency().Value(), 25000);
        EXPECT_GE(user.HardCurrency().Value(), 500);
    }
}

TEST_F(CheatService, BalancesChangeOnlyInTheSandbox) {
    user.SoftCurrency().SetValue(1200);
    user.HardCurrency().SetValue(10);
    // First shows that the cheats do work in the sandbox: 1200 + 50000 = 51200 and 10 + 500 = 510.
    // Only then do unchanged balances after the switch of mode mean anything.
    cheats.AddGold(50000);
    cheats.AddVTarnel(500);
    EXPECT_EQ(user.SoftCurrency().Value(), 51200);
    EXPECT_EQ(user.HardCurrency().Value(), 510);

    // An online session's balance is what the next synchronisation sends: no cheat touches it.
    PlayerSessionData::Instance().SetSessionMode(TarnelSessionMode::Online);
    const int energyBefore = user.Energy().Value();
    const int levelBefore = user.Level().Value();
    cheats.AddGold(50000);
    cheats.AddVTarnel(500);
    cheats.SetEnergy(3);
    cheats.AddPlayerLevel(4);
    // Built just before the checkpoint, so the cells are new and a count of 0 shows that the
    // checkpoint set none of them.
    makeBoard(9, 7);
    cheats.ApplyCheckpointLevel15();
    EXPECT_EQ(user.SoftCurrency().Value(), 51200);
    EXPECT_EQ(user.HardCurrency().Value(), 510);
    EXPECT_EQ(user.Energy().Value(), energyBefore);
    EXPECT_EQ(user.Level().Value(), levelBefore);
    for (const auto& [point, cell] : cells) EXPECT_EQ(cell->calls, 0) << point.ToString();
}

TEST_F(CheatService, BalancesSaturateInsteadOfWrapping) {
    // Adding 50000 would pass the largest 32-bit value, 2147483647, by 49353; the balance has to
    // stop at that value and not turn negative.
    user.SoftCurrency().SetValue(2147483000);
    cheats.AddGold(50000);
    EXPECT_EQ(user.SoftCurrency().Value(), 2147483647);
}

TEST(CheatToolKeys, CleanAsTheChainNamesAreMatched) {
    // The leading number and its underscore are dropped and the remaining underscores become
    // blanks; a name without a number stays as it is.
    EXPECT_EQ(DebugCheatService::CleanToolKey("04_pickaxe"), "pickaxe");
    EXPECT_EQ(DebugCheatService::CleanToolKey("02_hook_to_rod"), "hook to rod");
    EXPECT_EQ(DebugCheatService::CleanToolKey("01_candle_to_lantern"), "candle to lantern");
    EXPECT_EQ(DebugCheatService::CleanToolKey("axe"), "axe");
}

}  // namespace
