/*
 * Checks both directions of the player's game snapshot: gathering it from the live services and
 * applying it to a running game. Most round trips gather, restart the rig, start the services
 * again and apply what was gathered, then compare a second gathering or the live state with the
 * first. The applying tests build small snapshots by hand, where an empty list, a zero or a
 * negative number often means that the live part stays. Board positions need care throughout:
 * GridPoint takes row then column, a snapshot element stores x as the column and y as the row, and
 * a cell index is row × 7 + column.
 */
#include <gtest/gtest.h>

#include <limits>

#include "tests/account/state/SnapshotRig.h"

namespace snapshot_tests {
namespace {

using SnapshotGathering = SnapshotRig;
using SnapshotApplying = SnapshotRig;
using SnapshotRoundTrip = SnapshotRig;

TEST_F(SnapshotGathering, WritesTheLiveBoardStorageStockAndEnergy) {
    playedGame();
    // The gathered parts come from separate live services, so this one snapshot is checked field
    // by field against what playedGame() set up. Later tests lean on the same contents, such as
    // the mill standing second in the element list.
    const auto s = gather();
    EXPECT_EQ(s.header.timestampUtcTicks, Now2026Ticks);
    EXPECT_EQ(s.header.sessionSeed, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(s.gameSession.energy, 37);
    EXPECT_EQ(s.gameSession.energyTimestampUtcTicks, Now2026Ticks);
    ASSERT_EQ(s.board.elements.size(), 5u);
    // Board order is row, then column: (1,2) first; x is the column, y the row.
    EXPECT_EQ(s.board.elements[0].elementId, "wood.1");
    EXPECT_EQ(s.board.elements[0].x, 2);
    EXPECT_EQ(s.board.elements[0].y, 1);
    const auto& mill = s.board.elements[1];
    EXPECT_EQ(mill.elementId, "mill.1");
    EXPECT_EQ(mill.level, 1);
    // Generator times are Unix seconds, while the header and the energy stamp are UTC ticks, so
    // the two must not be mixed in one calculation.
    EXPECT_EQ(mill.startChargingTimeUnix, rules_tests::RigNow - 30);
    EXPECT_EQ(mill.availableToDrop, 1);
    EXPECT_EQ(mill.droppedElements, 2);
    EXPECT_EQ(s.board.elements[2].elementId, "wood.2");
    EXPECT_EQ(s.board.elements[2].level, 2);
    EXPECT_EQ(s.board.elements[3].elementId, "wood.3");
    EXPECT_TRUE(s.board.elements[3].isLocked);
    EXPECT_EQ(s.board.elements[4].elementId, "mill.2");
    EXPECT_EQ(s.board.elements[4].startOpeningTimeUnix, rules_tests::RigNow - 100);
    // The open block's 15 cells and the two bought ones, each once.
    EXPECT_EQ(s.board.unlockedCellIndices.size(), 17u);
    // The queue keeps its order and its duplicates: two equal ids in a row stand for two separate
    // rewards.
    EXPECT_EQ(s.stock.queuedGeneratorIds, (std::vector<std::string>{"mill.1", "mill.1", "mill.2"}));
    EXPECT_EQ(s.storage.capacity, 5);
    ASSERT_EQ(s.storage.elements.size(), 2u);
    EXPECT_EQ(s.storage.elements[0].elementId, "wood.4");
    EXPECT_EQ(s.storage.elements[0].level, 4);
}

TEST_F(SnapshotGathering, WithoutSourcesEveryPartKeepsItsDefaults) {
    const auto s = CreateSnapshot(SnapshotSources{});
    // Comparing the written text covers every field the writer puts out, so a new field with a
    // non-default value in the empty case would show up here.
    EXPECT_EQ(WriteSnapshotJson(s), WriteSnapshotJson(PlayerGameStateSnapshot{}));
}

TEST_F(SnapshotGathering, ABoardWidthOfZeroStillIndexesWithSeven) {
    // With a width of 0 used as it stands, every row would start at index 0 and (2, 5) would
    // become 5. The fallback gives 2 × 7 + 5 = 19.
    board->FieldWidth = 0;
    board->UnlockedCells.Add(GridPoint(2, 5));
    const auto s = gather();
    EXPECT_EQ(s.board.unlockedCellIndices, (std::vector<int32_t>{19}));
}

// Cells off the board have no index of their own: (0, 7) used to be written as 7, which reads
// back as row 1, column 0, so a round trip opened a cell nobody bought.
TEST_F(SnapshotRoundTrip, CellsOffTheBoardAreNotWrittenAndOpenNothing) {
    // Each point breaks one bound of the 9 by 7 board. Plain arithmetic would turn (2, -1) into
    // 13, which is the real cell at row 1, column 6, while (-1, 3) gives -4 and (9, 0) gives 63,
    // one past the last index. The point itself therefore has to be tested, as the index alone can
    // look valid.
    for (const GridPoint off : {GridPoint(0, 7), GridPoint(-1, 3), GridPoint(9, 0), GridPoint(2, -1)}) board->UnlockedCells.Add(off);
    start();
    const auto s = gather();
    // Only the starting block is left in the list; none of the four added points may be counted.
    EXPECT_EQ(s.board.unlockedCellIndices.size(), 15u);
    restartGame();
    start();
    const auto result = apply(reread(s));
    ASSERT_TRUE(result.applied) << result.error;
    EXPECT_FALSE(board->UnlockedCells.Contains(GridPoint(1, 0)));
    EXPECT_TRUE(liveCell(GridPoint(1, 0))->IsLockedCell());
}

TEST_F(SnapshotApplying, AStorageHoldingMoreThanItsSizeIsKept) {
    PlayerGameStateSnapshot s;
    s.storage.capacity = 2;
    s.storage.elements = {{"wood.1", 1}, {"wood.2", 2}, {"wood.3", 3}};
    // The live size is 3 when a capacity of 2 arrives with three elements, and all three stay
    // while the size drops to 2. This is not a general licence to overfill:
    // ABadSnapshotChangesNothing has six elements refused against five slots.
    inventory->SetInventorySize(3);
    ASSERT_TRUE(apply(s).applied);
    EXPECT_EQ(inventory->InventorySize(), 2);
    EXPECT_EQ(inventory->InventoryElements().size(), 3u);
}

TEST_F(SnapshotGathering, AnElementWithoutAKindIsLeftOutButItsCellCounts) {
    start();
    auto element = factory->CreateFieldElement(wood->Chain[0], GridPoint(0, 6), false);
    // Clearing the kind after creation leaves an element that stands on the board but has no id to
    // write. It is put into FieldElements by hand, and gathering must pass over it without
    // failing.
    element->ConfigParameters()->SetElementConfig(nullptr);
    board->FieldElements[GridPoint(0, 6)] = element;
    const auto s = gather();
    EXPECT_TRUE(s.board.elements.empty());
    // The cell at row 0, column 6 has index 0 × 7 + 6 = 6. It is listed although its element is
    // not, so a cell in use does not come back locked.
    EXPECT_NE(std::find(s.board.unlockedCellIndices.begin(), s.board.unlockedCellIndices.end(), 6), s.board.unlockedCellIndices.end());
}

// A blocked element may stand on a cell nobody bought (no free cell when it was placed). Its
// cell used to be written as unlocked, so a round trip freed it.
TEST_F(SnapshotRoundTrip, ABlockedElementOnALockedCellKeepsTheCellLocked) {
    start();
    // The last argument makes the element blocked, which is what separates this case from the one
    // above: an unblocked element marks its cell as open, a blocked one does not.
    place(wood->Chain[2], GridPoint(0, 0), true);
    const auto s = gather();
    EXPECT_EQ(std::find(s.board.unlockedCellIndices.begin(), s.board.unlockedCellIndices.end(), 0), s.board.unlockedCellIndices.end());
    ASSERT_EQ(s.board.elements.size(), 1u);
    // This flag belongs to the element and says nothing about its cell; the cell's lock is shown
    // only by its index being absent from the list.
    EXPECT_TRUE(s.board.elements[0].isLocked);

    restartGame();
    start();
    ASSERT_TRUE(apply(reread(s)).applied);
    EXPECT_FALSE(board->UnlockedCells.Contains(GridPoint(0, 0)));
    ASSERT_NE(liveCell(GridPoint(0, 0)), nullptr);
    EXPECT_TRUE(liveCell(GridPoint(0, 0))->IsLockedCell());
    // The corner's distance is |0 − 4| + |0 − 3| − 1 = 6, the dearest entry in the price table of
    // LockedCellsGetTheirDistancePrice.
    EXPECT_EQ(liveCell(GridPoint(0, 0))->UnlockCost(), 116);
    // The element is kept, still blocked, on an open cell (the board's own rule for stranded ones).
    ASSERT_EQ(board->FieldElements.size(), 1u);
    // The element is looked up wherever it landed, and only the openness of that cell is checked,
    // so the test does not depend on which free cell was chosen.
    const auto& [point, element] = *board->FieldElements.begin();
    EXPECT_TRUE(board->UnlockedCells.Contains(point));
    EXPECT_TRUE(element->InfoParameters()->IsBlocked());
}

TEST_F(SnapshotRoundTrip, GatherWriteReadApplyGatherGivesTheSameSnapshot) {
    playedGame();
    startMall().SetBuildingLevel("Building_02_Construction_Workshop", 3);
    startLabour();
    auto& roster = startRoster(20);
    roster.ToggleFavorite("1003");
    roster.ToggleFavorite("1011");
    equipHelmet(roster, "1003", 6);
    Drevikon::Vozerud::Labor::LaborShiftActive shift;
    shift.morbleId = "1003";
    shift.morbleName = "Vozerud 1003";
    // The shift began one hour ago and lasts 28800 seconds, or eight hours, so it is still running
    // when the snapshot is gathered.
    shift.startTimeUtcTicks = Now2026Ticks - 3600 * TicksPerSecond;
    shift.durationSeconds = 28800.0f;
    std::vector<Drevikon::Vozerud::Labor::LaborShiftActive> shifts{shift};
    // The service is handed a pointer to the vector, so the vector is declared in the test body
    // where it outlives this call.
    sources.labour->SetActiveShifts(&shifts);

    const auto first = gather();
    const std::string firstText = WriteSnapshotJson(first);
    ASSERT_EQ(first.mall.buildings.size(), 3u);
    // Two players are favourites but only one wears a helmet, so favourites and loadouts have to
    // be gathered independently of each other.
    ASSERT_EQ(first.morbleLoadouts.loadouts.size(), 1u);
    EXPECT_EQ(first.gameSession.favoriteMorbleIds, (std::vector<std::string>{"1003", "1011"}));

    restartGame();
    // The services must be running again before the snapshot is applied, since it is written into
    // live objects. A part whose service was not started would also be absent from the second
    // gathering, and the text comparison would fail.
    start();
    startMall();
    startLabour();
    startRoster(20);
    const auto result = apply(reread(first));
    ASSERT_TRUE(result.applied) << result.error;
    // Equal text after the second gathering shows that nothing was lost, added or reordered in any
    // part that the snapshot carries.
    EXPECT_EQ(gatherText(), firstText);
    EXPECT_EQ(user->SoftCurrency().Value(), 1500);
    // No offline energy is added to the 37, because the snapshot was stamped with the same moment
    // at which it is applied.
    EXPECT_EQ(user->Energy().Value(), 37);
    // A single entry means the wallet was refreshed once for the whole apply, not once for each
    // currency or part.
    EXPECT_EQ(walletRefreshes, (std::vector<int64_t>{7}));
}

// Every part applied replaces what the game holds. The next start reads its stock record
// before the snapshot comes: before, the snapshot's stock was appended to it, so the reward
// stock doubled at every start (1, 2, 4, 8 ...).
TEST_F(SnapshotRoundTrip, ApplyingTheSameSnapshotTwiceGivesTheSameGameAsOnce) {
    playedGame();
    startMall().SetBuildingLevel("Building_02_Construction_Workshop", 3);
    Drevikon::Vozerud::Labor::LaborShiftActive shift;
    shift.morbleId = "1001";
    shift.startTimeUtcTicks = Now2026Ticks - 60 * TicksPerSecond;
    shift.durationSeconds = 600.0f;
    std::vector<Drevikon::Vozerud::Labor::LaborShiftActive> shifts{shift};
    auto& labour = startLabour();
    auto& roster = startRoster(5);
    roster.ToggleFavorite("1002");
    equipHelmet(roster, "1002", 2);
    startOrders();
    labour.SetActiveShifts(&shifts);
    auto& materials = Drevikon::Vozerud::Labor::PlayerMaterialsInventory::Instance();
    materials.AddMaterial(Drevikon::Vozerud::Configs::LaborResourceType::WoodPine, 12);
    // Materials and the roster's consumables are exported into the same object, which is then
    // applied in every round. The amounts in it are totals: if they were added, 12 pine would
    // become 24 after the first round.
    Json shared = materials.ExportToSharedInventory();
    roster.ExportToSharedInventory(&shared);
    const int potions = roster.ExpPotionsCount();
    const auto first = gather();
    ASSERT_EQ(first.stock.queuedGeneratorIds.size(), 3u);
    ASSERT_EQ(first.labor.activeShifts.size(), 1u);
    ASSERT_EQ(first.morbleLoadouts.loadouts.size(), 1u);

    restartGame();
    start();
    startMall();
    startLabour();
    auto& later = startRoster(5);
    startOrders();
    // What the board's own records gave this start.
    stock->ids = first.stock.queuedGeneratorIds;
    // This stray element must be gone after the first round, or the gathered storage would differ
    // from the snapshot's.
    storeElement(wood->Chain[1]);
    // Restored orders carry this session's tag in their ids: compared apart.
    const auto withoutOrders = [](PlayerGameStateSnapshot s) {
        s.orders = {};
        return WriteSnapshotJson(s);
    };
    std::string once;
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE("applied " + std::to_string(round) + " times");
        ASSERT_TRUE(apply(reread(first), 1500, 20, &shared).applied);
        EXPECT_EQ(stock->ids, first.stock.queuedGeneratorIds);
        EXPECT_EQ(withoutOrders(gather()), withoutOrders(first));
        // The full text, orders included, is kept after the first round and not taken from the
        // gathered snapshot, because restored order ids differ from the saved ones. From then on
        // further rounds must change nothing at all.
        if (round == 1) once = gatherText();
        EXPECT_EQ(gatherText(), once);
        EXPECT_EQ(sources.orders->ActiveOrders().size(), first.orders.orders.size());
        EXPECT_EQ(materials.GetAmount(Drevikon::Vozerud::Configs::LaborResourceType::WoodPine), 12);
        EXPECT_EQ(later.ExpPotionsCount(), potions);
    }
    // Replaced board and stock contents must also ask for their own records to be saved, so that
    // those records do not go on holding the old state.
    EXPECT_TRUE(requested(Core::Saves::GameSaveType::Field));
    EXPECT_TRUE(requested(Core::Saves::GameSaveType::Stock));
}

// The parts whose board records the game started from stay as the records have them; the
// rest of the snapshot still comes in.
TEST_F(SnapshotApplying, PartsTheRecordsHoldAreLeftToThem) {
    playedGame();
    auto& mall = startMall();
    mall.SetBuildingLevel("Building_09_Tailor_Shop", 2);
    const auto saved = gather();
    const auto snapshot = reread(saved);

    restartGame();
    start();
    auto& later = startMall();
    // From here the live game is made to differ from the snapshot in cells, elements, storage,
    // stock and energy, so any part that is wrongly taken over shows in the comparison below.
    board->UnlockedCells.Add(GridPoint(0, 0));
    place(wood->Chain[0], GridPoint(3, 3));
    storeElement(wood->Chain[2]);
    stock->ids = {"wood.1"};
    user->Energy().SetValue(12);
    const auto before = gather();
    // Setting up the game may have asked for saves already; clearing the list leaves only the
    // requests that the apply makes.
    saves->requests.clear();
    SnapshotParts recordsRead;
    // A false flag leaves that part to the live game. The parts without a cleared flag still come
    // in, which is why the mall gets its level 2. The stock has no flag cleared by name here, yet
    // it must stay as it is too.
    recordsRead.energy = recordsRead.board = recordsRead.storage = false;
    ASSERT_TRUE(ApplySnapshot(sources, &snapshot, 1500, 20, 7, nullptr, recordsRead).applied);
    const auto after = gather();
    EXPECT_EQ(after.board, before.board);
    EXPECT_EQ(after.storage, before.storage);
    EXPECT_EQ(after.stock, before.stock);
    EXPECT_EQ(user->Energy().Value(), 12);
    EXPECT_EQ(later.GetBuildingLevel("Building_09_Tailor_Shop"), 2);
    EXPECT_FALSE(requested(Core::Saves::GameSaveType::Field));
    EXPECT_FALSE(requested(Core::Saves::GameSaveType::Stock));
}

// A snapshot gathered before the mall's table was loaded carries the levels the mall held, and
// one that carries no mall at all leaves the mall as it is: before, it put every building but
// the restaurant to level 0.
TEST_F(SnapshotApplying, AMallWithoutItsTableIsGatheredFromItsLevelsAndAnEmptyOneChangesNothing) {
    auto& mall = startMall();
    mall.SetBuildingLevel("Building_09_Tailor_Shop", 4);
    sources.unlocksConfig = nullptr;
    const auto gathered = gather();
    EXPECT_NE(std::find(gathered.mall.buildings.begin(), gathered.mall.buildings.end(),
                        SnapshotMallBuildingItem{"Building_09_Tailor_Shop", 4}),
              gathered.mall.buildings.end());
    // The table is put back before applying, so the next check is about the empty building list
    // and not about the missing table. A list that names at least one building behaves differently
    // and sets the others to 0, apart from the restaurant.
    sources.unlocksConfig = table.get();
    ASSERT_TRUE(apply(PlayerGameStateSnapshot{}).applied);
    EXPECT_EQ(mall.GetBuildingLevel("Building_09_Tailor_Shop"), 4);
}

TEST_F(SnapshotRoundTrip, ActiveOrdersAndThePityCounterComeBack) {
    startOrders();
    Drevikon::Orders::CustomerPoolManager::Instance().PityCounter = 4;
    const auto first = gather();
    ASSERT_EQ(first.orders.orders.size(), 3u);
    restartGame();
    start();
    auto& orders = startOrders();
    // The pool manager is reached through a shared instance, so a 4 left over from above would
    // pass the check below even if nothing had been restored. Zeroing it makes the 4 proof of the
    // apply.
    Drevikon::Orders::CustomerPoolManager::Instance().PityCounter = 0;
    ASSERT_TRUE(apply(reread(first)).applied);
    EXPECT_EQ(Drevikon::Orders::CustomerPoolManager::Instance().PityCounter, 4);
    ASSERT_EQ(orders.ActiveOrders().size(), 3u);
    // The order service tags restored ids with its session; the saved id is the part before "~".
    for (size_t i = 0; i < 3; ++i) {
        const auto& id = orders.ActiveOrders()[i]->OrderId;
        // An id without a tag is compared whole, because find then returns npos and substr takes
        // everything.
        EXPECT_EQ(id.substr(0, id.find('~')), first.orders.orders[i].orderId);
    }
    // An empty order list leaves the live orders.
    const auto live = orders.ActiveOrders().front()->OrderId;
    ASSERT_TRUE(apply(PlayerGameStateSnapshot{}).applied);
    EXPECT_EQ(orders.ActiveOrders().front()->OrderId, live);
}

TEST_F(SnapshotApplying, KeepsTheGeneratorStateAndChargesWithTheTimePassed) {
    playedGame();
    const auto s = gather();
    restartGame();
    // Charging began 30 seconds before the save and the game reopens 60 seconds after it, so 90
    // seconds have passed. That holds one full period of 60 seconds, which raises the saved 1 to
    // 2.
    now = rules_tests::RigNow + 60;  // a full charge period later
    start();
    ASSERT_TRUE(apply(reread(s)).applied);
    auto mill = at(GridPoint(2, 2));
    ASSERT_TRUE(mill && mill->GeneratorParameters());
    EXPECT_EQ(mill->GeneratorParameters()->DroppedElements(), 2);
    EXPECT_GE(mill->GeneratorParameters()->AvailableToDrop(), 2) << "the charge that came due while closed is counted";
    EXPECT_EQ(board->AllGenerators.size(), 2u);
    // This compares identity: the opening generator must be the very element that stands on the
    // board, since an equal copy would leave the board's element out of step with it.
    EXPECT_EQ(board->OpeningGenerator, at(GridPoint(7, 4)));
}

TEST_F(SnapshotApplying, OfflineEnergyKnownAnswers) {
    struct Case {
        int32_t energy;
        int64_t stampTicks;
        int32_t expected;
    };
    // At one unit per 120 seconds, 7200 seconds bring 60 units. So 10 becomes 70, and 95 would
    // become 155 but stops at the limit of 100. A stamp of 0 and a stamp in the future both bring
    // nothing.
    const int64_t twoHoursAgo = Now2026Ticks - 7200 * TicksPerSecond;
    for (const Case c : {Case{10, twoHoursAgo, 70}, Case{95, twoHoursAgo, 100}, Case{10, 0, 10}, Case{100, twoHoursAgo, 100},
                         Case{10, Now2026Ticks + TicksPerSecond, 10}}) {
        // Each case runs twice, once through the bare calculation and once through a full apply,
        // so a wrong limit, period or current time passed by the apply is caught as well.
        EXPECT_EQ(RestoreOfflineEnergy(c.energy, c.stampTicks, Now2026Ticks, 100, 120).energy, c.expected) << c.energy;
        PlayerGameStateSnapshot s;
        s.gameSession.energy = c.energy;
        s.gameSession.energyTimestampUtcTicks = c.stampTicks;
        ASSERT_TRUE(apply(s).applied);
        EXPECT_EQ(user->Energy().Value(), c.expected) << c.energy;
    }
    EXPECT_EQ(RestoreOfflineEnergy(10, twoHoursAgo, Now2026Ticks, 100, 120).regained, 60);
    // A negative saved energy leaves the live energy alone.
    user->Energy().SetValue(44);
    PlayerGameStateSnapshot negative;
    negative.gameSession.energy = -1;
    ASSERT_TRUE(apply(negative).applied);
    EXPECT_EQ(user->Energy().Value(), 44);
}

TEST_F(SnapshotApplying, GoldIsReplacedVirtualTarnelOnlyAboveZeroBothHeldTo32Bits) {
    user->HardCurrency().SetValue(33);
    // A zero as the second amount leaves the 33 in place, whereas the first amount always replaces
    // what was held.
    ASSERT_TRUE(apply(PlayerGameStateSnapshot{}, 250, 0).applied);
    EXPECT_EQ(user->SoftCurrency().Value(), 250);
    EXPECT_EQ(user->HardCurrency().Value(), 33);
    // A plain cast to 32 bits would wrap 5,000,000,000 round to 705,032,704, a believable but
    // wrong balance. Both amounts must stop at 2,147,483,647 instead.
    ASSERT_TRUE(apply(PlayerGameStateSnapshot{}, 5'000'000'000LL, 9'000'000'000LL).applied);
    EXPECT_EQ(user->SoftCurrency().Value(), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(user->HardCurrency().Value(), std::numeric_limits<int32_t>::max());
}

TEST_F(SnapshotApplying, LockedCellsGetTheirDistancePrice) {
    start();
    PlayerGameStateSnapshot s;
    // Only the far corner is opened, index 8 × 7 + 6 = 62. That leaves even the middle of the
    // board locked, so the cells at distance 0 have a price to check.
    s.board.unlockedCellIndices = {SnapshotCellIndex(8, 6, 7)};
    ASSERT_TRUE(apply(s).applied);
    // d = |row − 4| + |column − 3| − 1, at least 0: d = 0…6.
    const std::pair<GridPoint, int32_t> prices[] = {{GridPoint(4, 3), 50}, {GridPoint(3, 3), 50}, {GridPoint(4, 5), 58},
                                                    {GridPoint(4, 6), 66}, {GridPoint(0, 3), 76}, {GridPoint(0, 2), 87},
                                                    {GridPoint(0, 1), 101}, {GridPoint(0, 0), 116}};
    // For (4, 3) the sum is 0 + 0 − 1, which is held to 0 and costs 50; for (0, 2) it is 4 + 1 − 1
    // = 4, which costs 87. The listed prices fit 50 × 1.15^d rounded to the nearest whole number:
    // d = 2 gives 66.125, so 66.
    for (const auto& [point, price] : prices) {
        ASSERT_NE(liveCell(point), nullptr);
        EXPECT_TRUE(liveCell(point)->IsLockedCell()) << point.ToString();
        EXPECT_EQ(liveCell(point)->UnlockCost(), price) << point.ToString();
    }
    EXPECT_FALSE(liveCell(GridPoint(8, 6))->IsLockedCell());
    // One open cell in total means that a given index list replaces the starting block instead of
    // joining it.
    EXPECT_EQ(board->UnlockedCells.Count(), 1u);
}

TEST_F(SnapshotApplying, WithoutIndicesTheOpenBlockJoinsTheCellsAlreadyOpen) {
    board->UnlockedCells.Add(GridPoint(0, 0));
    start();
    ASSERT_TRUE(apply(PlayerGameStateSnapshot{}).applied);
    // The 15 cells of the block and the one opened by hand make 16. An empty index list only ever
    // adds cells, so nothing the player had open is closed.
    EXPECT_EQ(board->UnlockedCells.Count(), 16u);
    EXPECT_FALSE(liveCell(GridPoint(0, 0))->IsLockedCell());
    EXPECT_TRUE(liveCell(GridPoint(0, 1))->IsLockedCell());
}

TEST_F(SnapshotApplying, AnEmptyElementListLeavesTheBoardElements) {
    place(wood->Chain[0], GridPoint(3, 3));
    start();
    ASSERT_TRUE(apply(PlayerGameStateSnapshot{}).applied);
    // An empty element list is read as nothing saved, so the board is not cleared. Storage follows
    // the opposite rule, as StorageTakesItsCapacityAndIsEmptiedFirst shows.
    ASSERT_TRUE(at(GridPoint(3, 3)));
    EXPECT_EQ(viewAt(GridPoint(3, 3)) != nullptr, true);
}

TEST_F(SnapshotApplying, ReplacesTheElementsAndTheirViews) {
    place(wood->Chain[0], GridPoint(3, 3));
    start();
    PlayerGameStateSnapshot s;
    // Column 4 and row 5 must land on GridPoint(5, 4). The two numbers differ on purpose, as equal
    // ones would hide a swap.
    s.board.elements.push_back({.x = 4, .y = 5, .elementId = "wood.3", .level = 3});
    ASSERT_TRUE(apply(s).applied);
    EXPECT_FALSE(at(GridPoint(3, 3)));
    // The view has to go together with its element, or the player would still see a piece that the
    // board no longer holds.
    EXPECT_EQ(viewAt(GridPoint(3, 3)), nullptr);
    ASSERT_TRUE(at(GridPoint(5, 4)));
    EXPECT_NE(viewAt(GridPoint(5, 4)), nullptr);
}

TEST_F(SnapshotApplying, FindsAKindByAssetOrDisplayNameAndSkipsAnUnknownOne) {
    wood->Chain[1]->AssetName = "02_Plank";
    wood->Chain[2]->CommonSettings.Name = "Beam";
    start();
    PlayerGameStateSnapshot s;
    s.board.elements.push_back({.x = 2, .y = 2, .elementId = "02_Plank"});
    s.board.elements.push_back({.x = 3, .y = 2, .elementId = "Beam"});
    // An id that matches no kind costs only this one element; the apply still succeeds and the
    // cell stays empty.
    s.board.elements.push_back({.x = 4, .y = 2, .elementId = "nowhere"});
    ASSERT_TRUE(apply(s).applied);
    EXPECT_EQ(at(GridPoint(2, 2))->ConfigParameters()->ElementConfig(), wood->Chain[1]);
    EXPECT_EQ(at(GridPoint(2, 3))->ConfigParameters()->ElementConfig(), wood->Chain[2]);
    EXPECT_FALSE(at(GridPoint(2, 4)));
}

// An element saved on a cell that is now locked moves to a free open cell, but only after the
// elements saved on open cells are placed: moved first, it could take the cell of a later one,
// which then replaced it and one element was lost.
// The board's free-cell search picks at random; this one takes the first free open cell.
class FirstFreeCell final : public Core::Services::IGameFieldService {
public:
    explicit FirstFreeCell(Game::Field::FieldLogicModel& board) : _board(board) {}
    std::optional<GridPoint> GetFreeCell(std::optional<GridPoint>) override {
        // A cell counts as free until something stands on it, even if an element further down the
        // snapshot was saved there. That is what makes the order of placing matter.
        for (const auto& point : _board.UnlockedCells)
            if (!_board.FieldElements.contains(point)) return point;
        return std::nullopt;
    }
    FieldElementPtr CreateNewElement(const ElementConfigPtr&, GridPoint, bool) override { return nullptr; }

private:
    Game::Field::FieldLogicModel& _board;
};

TEST_F(SnapshotApplying, AMovedElementNeverTakesTheCellOfAnother) {
    start();
    FirstFreeCell firstFree(*board);
    sources.fieldService = &firstFree;
    PlayerGameStateSnapshot s;
    // Five cells are opened for five elements: three are claimed by elements saved on them, which
    // leaves exactly two for the moved ones. With no spare cell, any wrong order costs an element.
    for (const auto& [row, column] : {std::pair{2, 2}, {2, 3}, {2, 4}, {3, 2}, {3, 3}})
        s.board.unlockedCellIndices.push_back(SnapshotCellIndex(row, column, 7));
    // The two elements that have to move stand first in the list, so a single pass in list order
    // would place them too early.
    s.board.elements.push_back({.x = 0, .y = 0, .elementId = "wood.4"});  // both on cells locked now
    s.board.elements.push_back({.x = 1, .y = 0, .elementId = "wood.4"});
    s.board.elements.push_back({.x = 2, .y = 2, .elementId = "wood.1"});
    s.board.elements.push_back({.x = 3, .y = 2, .elementId = "wood.2"});
    s.board.elements.push_back({.x = 4, .y = 2, .elementId = "wood.3"});
    ASSERT_TRUE(apply(s).applied);
    // Every element saved on an open cell keeps it; the moved ones take the two cells left.
    EXPECT_EQ(board->FieldElements.size(), 5u);
    EXPECT_EQ(at(GridPoint(2, 2))->ConfigParameters()->ElementConfig(), wood->Chain[0]);
    EXPECT_EQ(at(GridPoint(2, 3))->ConfigParameters()->ElementConfig(), wood->Chain[1]);
    EXPECT_EQ(at(GridPoint(2, 4))->ConfigParameters()->ElementConfig(), wood->Chain[2]);
    // Both moved elements are of the same kind, so either may take either cell.
    for (const GridPoint moved : {GridPoint(3, 2), GridPoint(3, 3)}) {
        ASSERT_TRUE(at(moved)) << moved.ToString();
        EXPECT_EQ(at(moved)->ConfigParameters()->ElementConfig(), wood->Chain[3]);
    }
}

TEST_F(SnapshotApplying, AnElementWithNoFreeCellIsDropped) {
    start();
    PlayerGameStateSnapshot s;
    // The only open cell goes to the element saved on it, which leaves none for the one from the
    // locked corner. Losing that element is accepted and does not make the apply fail.
    s.board.unlockedCellIndices = {SnapshotCellIndex(2, 2, 7)};
    s.board.elements.push_back({.x = 2, .y = 2, .elementId = "wood.2"});
    s.board.elements.push_back({.x = 0, .y = 0, .elementId = "wood.1"});
    ASSERT_TRUE(apply(s).applied);
    EXPECT_EQ(board->FieldElements.size(), 1u);
}

TEST_F(SnapshotApplying, StorageTakesItsCapacityAndIsEmptiedFirst) {
    storeElement(wood->Chain[0]);
    inventory->SetInventorySize(8);
    PlayerGameStateSnapshot s;
    s.storage.capacity = 0;
    ASSERT_TRUE(apply(s).applied);
    // A capacity of 0 means none was saved, so the size of 8 stays, but the contents are still
    // cleared. A negative capacity is different and has the whole snapshot refused.
    EXPECT_EQ(inventory->InventorySize(), 8);
    EXPECT_TRUE(inventory->InventoryElements().empty());
    s.storage.capacity = 6;
    s.storage.elements = {{"wood.3", 3}, {"nowhere", 1}};
    ASSERT_TRUE(apply(s).applied);
    EXPECT_EQ(inventory->InventorySize(), 6);
    // The unknown id is left out, so one of the two saved elements remains.
    ASSERT_EQ(inventory->InventoryElements().size(), 1u);
    EXPECT_TRUE(requested(Core::Saves::GameSaveType::Inventory));
    EXPECT_TRUE(requested(Core::Saves::GameSaveType::User));
}

TEST_F(SnapshotApplying, AMallBuildingLeftOutGoesToZeroExceptTheRestaurant) {
    auto& mall = startMall();
    mall.SetBuildingLevel("Building_01_Restaurant", 4);
    mall.SetBuildingLevel("Building_09_Tailor_Shop", 2);
    PlayerGameStateSnapshot s;
    // As soon as one building is named, the list stands for the whole mall: the tailor, missing
    // from it, falls from 2 to 0. The restaurant is the exception and keeps its 4.
    s.mall.buildings = {{"Building_02_Construction_Workshop", 5}};
    ASSERT_TRUE(apply(s).applied);
    EXPECT_EQ(mall.GetBuildingLevel("Building_01_Restaurant"), 4);
    EXPECT_EQ(mall.GetBuildingLevel("Building_02_Construction_Workshop"), 5);
    EXPECT_EQ(mall.GetBuildingLevel("Building_09_Tailor_Shop"), 0);
}

TEST_F(SnapshotApplying, SharedInventoryReachesMaterialsAndConsumables) {
    auto& roster = startRoster(3);
    // One flat object feeds two services: the material name goes to the materials inventory and
    // the potion key to the roster, which must be started for its part to be seen.
    const Json shared = {{"WoodPine", 12}, {"morble_exp_potion_small", 4}};
    ASSERT_TRUE(apply(PlayerGameStateSnapshot{}, 1500, 20, &shared).applied);
    EXPECT_EQ(Drevikon::Vozerud::Labor::PlayerMaterialsInventory::Instance().GetAmount(
                  Drevikon::Vozerud::Configs::LaborResourceType::WoodPine),
              12);
    EXPECT_EQ(roster.ExpPotionsCount(), 4);
}

// A bad snapshot changes nothing: not the wallet, not the board, not the storage, not the
// materials. Before the whole snapshot was checked first, the wallet and energy were already
// replaced (and the board half-rebuilt) when a bad part came up.
TEST_F(SnapshotApplying, ABadSnapshotChangesNothing) {
    struct Case {
        const char* name;
        // Each spoiler breaks one thing in a copy of a good snapshot. Cases about the shared
        // inventory leave the snapshot alone and carry their fault in the last field, where null
        // stands for passing no inventory.
        std::function<void(PlayerGameStateSnapshot&)> spoil;
        const char* reason;
        Json shared = nullptr;
    };
    // Several cases depend on what playedGame() builds: element 1 is the mill with its generator
    // values, and the storage has 5 slots, so a resize to 6 is one too many. Index 63 is the first
    // beyond the board, whose last is 62.
    const std::vector<Case> cases = {
        {"index past the board", [](auto& s) { s.board.unlockedCellIndices.push_back(63); }, "index 63 lies outside"},
        {"negative index", [](auto& s) { s.board.unlockedCellIndices.push_back(-1); }, "index -1 lies outside"},
        {"element right of the board", [](auto& s) { s.board.elements.push_back({.x = 7, .y = 0, .elementId = "wood.1"}); }, "outside the board"},
        {"element below the board", [](auto& s) { s.board.elements.push_back({.x = 0, .y = 9, .elementId = "wood.1"}); }, "outside the board"},
        {"two on one cell", [](auto& s) { s.board.elements.push_back(s.board.elements.front()); }, "shares its cell"},
        {"negative drops", [](auto& s) { s.board.elements[1].availableToDrop = -5; }, "negative generator count"},
        {"negative time", [](auto& s) { s.board.elements[1].startChargingTimeUnix = -1; }, "negative generator time"},
        {"storage overfull", [](auto& s) { s.storage.elements.resize(6); }, "6 elements, more than its 5 slots"},
        {"negative capacity", [](auto& s) { s.storage.capacity = -3; }, "capacity -3 is negative"},
        {"shared not an object", [](auto&) {}, "not an object", Json::array()},
        {"shared amount not 32-bit", [](auto&) {}, "\"WoodPine\" is not a 32-bit integer", Json{{"WoodPine", 5'000'000'000LL}}},
        {"shared count not a number", [](auto&) {}, "morble_exp_potion_small", Json{{"morble_exp_potion_small", "many"}}},
    };
    playedGame();
    startRoster(3);
    Drevikon::Vozerud::Labor::PlayerMaterialsInventory::Instance().AddMaterial(Drevikon::Vozerud::Configs::LaborResourceType::WoodPine, 9);
    const auto good = gather();
    const std::string before = gatherText();
    const size_t savesBefore = saves->requests.size();
    for (const auto& c : cases) {
        // A fresh copy for each case keeps the faults from piling up, so the reported reason
        // belongs to this case alone.
        auto bad = good;
        c.spoil(bad);
        // The energy and both amounts differ from the live 37, 1500 and 20, so a write made before
        // the checks were finished would be noticed.
        bad.gameSession.energy = 99;
        const Json* shared = c.shared.is_null() ? nullptr : &c.shared;
        const auto result = apply(bad, 777777, 555, shared);
        EXPECT_FALSE(result.applied) << c.name;
        EXPECT_NE(result.error.find(c.reason), std::string::npos) << c.name << ": " << result.error;
        EXPECT_EQ(gatherText(), before) << c.name;
        EXPECT_EQ(user->SoftCurrency().Value(), 1500) << c.name;
        EXPECT_EQ(user->HardCurrency().Value(), 20) << c.name;
        EXPECT_EQ(Drevikon::Vozerud::Labor::PlayerMaterialsInventory::Instance().GetAmount(
                      Drevikon::Vozerud::Configs::LaborResourceType::WoodPine),
                  9)
            << c.name;
        EXPECT_TRUE(walletRefreshes.empty()) << c.name;
    }
    // Counted over all cases together, no save may be requested, since a refused snapshot has
    // changed nothing worth writing.
    EXPECT_EQ(saves->requests.size(), savesBefore);
}

TEST_F(SnapshotApplying, NoSnapshotDoesNothing) {
    user->SoftCurrency().SetValue(12);
    const auto result = ApplySnapshot(sources, nullptr, 99, 99, 99, nullptr);
    // Having no snapshot is told apart from a refused one by the empty error text. The amounts
    // passed along are ignored too, so the 12 stays.
    EXPECT_FALSE(result.applied);
    EXPECT_TRUE(result.error.empty());
    EXPECT_EQ(user->SoftCurrency().Value(), 12);
}

}  // namespace
}  // namespace snapshot_tests
