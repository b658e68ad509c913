/*
 * Checks how a free cell is chosen for a new element. The search goes outwards from a start cell
 * in square rings and picks from the first ring with a free cell; without a start, or when no ring
 * helps, it uses the list of unlocked cells. The pure search is tested with hand-made predicates,
 * and the last test runs it through the field service on a real board.
 */
#include <gtest/gtest.h>

#include <set>

#include "board/services/field/FreeCellSearch.h"
#include "tests/board/rules_support/BoardRig.h"

namespace {

using Blendora::Core::FieldElements::GridPoint;
using Blendora::Game::Services::FreeCellSearch;
using Points = std::vector<GridPoint>;

// Every cell of a 9 x 7 board, row by row.
Points wholeBoard() {
    Points out;
    for (int row = 0; row < 9; ++row)
        for (int column = 0; column < 7; ++column) out.emplace_back(row, column);
    return out;
}

// A ring holds the cells whose larger row or column offset equals its number, so ring 1 has 8
// cells and ring 2 has 25 - 9 = 16. Ring 0 would hold only the start, which is skipped.
TEST(FreeCellSearchTest, RingsListTheirCellsRowOffsetFirstAndSkipTheStart) {
    auto all = [](GridPoint) { return true; };
    EXPECT_TRUE(FreeCellSearch::RingCandidates(GridPoint(4, 3), 0, all).empty());
    EXPECT_EQ(FreeCellSearch::RingCandidates(GridPoint(4, 3), 1, all),
              (Points{{3, 2}, {3, 3}, {3, 4}, {4, 2}, {4, 4}, {5, 2}, {5, 3}, {5, 4}}));
    EXPECT_EQ(FreeCellSearch::RingCandidates(GridPoint(4, 3), 2, all).size(), 16u);
}

TEST(FreeCellSearchTest, OnlyTheFirstRingWithAFreeCellIsPickedFrom) {
    const GridPoint from(4, 3);
    // Ring 1 is full; ring 2 has three free cells; ring 3 is wide open.
    const std::set<GridPoint> ring2Free{{2, 1}, {6, 5}, {4, 1}};
    auto isFree = [&](GridPoint p) {
        // X is the row and Y the column, so X is limited by 9 and Y by 7. For example, (4, 1) is 0
        // rows and 2 columns away and lies in ring 2.
        int ring = std::max(std::abs(p.X() - from.X()), std::abs(p.Y() - from.Y()));
        if (p.X() < 0 || p.X() >= 9 || p.Y() < 0 || p.Y() >= 7) return false;
        return ring == 3 || (ring == 2 && ring2Free.contains(p));
    };
    EXPECT_EQ(FreeCellSearch::Candidates(from, 7, 9, wholeBoard(), isFree), (Points{{2, 1}, {4, 1}, {6, 5}}));
    std::set<GridPoint> picked;
    // The picker returns a fixed index, so indexes 0 to 2 must reach all three candidates and no
    // cell of ring 3.
    for (std::size_t i = 0; i < 3; ++i)
        picked.insert(*FreeCellSearch::Find(from, 7, 9, wholeBoard(), isFree, [i](std::size_t) { return i; }));
    EXPECT_EQ(picked, ring2Free);
}

// Without a start there are no rings, and the candidates keep the order of the unlocked list. An
// empty list gives no cell.
TEST(FreeCellSearchTest, WithoutAStartAnyFreeUnlockedCellInUnlockedOrder) {
    const Points unlocked{{5, 5}, {0, 0}, {3, 3}, {8, 6}};
    auto isFree = [](GridPoint p) { return p != GridPoint(3, 3); };
    EXPECT_EQ(FreeCellSearch::Candidates(std::nullopt, 7, 9, unlocked, isFree), (Points{{5, 5}, {0, 0}, {8, 6}}));
    EXPECT_FALSE(FreeCellSearch::Find(std::nullopt, 7, 9, {}, isFree));
}

// The point (100, 100) lies beyond the rings of a 9 x 7 board, so only the unlocked list can
// supply it.
TEST(FreeCellSearchTest, NoRingWithinTheBoardFallsBackToTheUnlockedCells) {
    auto onlyFar = [](GridPoint p) { return p == GridPoint(100, 100); };
    EXPECT_EQ(FreeCellSearch::Find(GridPoint(0, 0), 7, 9, {GridPoint(100, 100)}, onlyFar), GridPoint(100, 100));
    EXPECT_FALSE(FreeCellSearch::Find(GridPoint(0, 0), 7, 9, {}, [](GridPoint) { return false; }));
}

// A ring around this start reaches for INT32_MAX + 1 and INT32_MIN - 1, and signed overflow is
// undefined in C++.
TEST(FreeCellSearchTest, AStartAtTheIntegerLimitsDoesNotOverflow) {
    auto none = [](GridPoint) { return false; };
    EXPECT_TRUE(FreeCellSearch::RingCandidates(GridPoint(INT32_MAX, INT32_MIN), 1, none).empty());
}

class GameFieldFreeCells : public rules_tests::BoardRig {};

TEST_F(GameFieldFreeCells, AFreeCellIsOpenInsideTheBoardAndEmpty) {
    auto items = configs->addChain("item", 1);
    // Being unlocked is not enough. From (2, 2) this point is only 3 rings away while (6, 4) is 4
    // away, so it would win if the board limits were ignored.
    board->UnlockedCells.Add(GridPoint(-1, 3));  // an open point outside the board
    board->UnlockedCells.Add(GridPoint(9, 3));
    for (int row = 2; row <= 6; ++row)
        for (int column = 2; column <= 4; ++column)
            if (GridPoint(row, column) != GridPoint(6, 4)) place(items->Chain[0], GridPoint(row, column));
    start();
    // Repeated so that a choice that differs between calls would show up if it ever picked another
    // cell.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(fieldService->GetFreeCell(), GridPoint(6, 4));
        EXPECT_EQ(fieldService->GetFreeCell(GridPoint(2, 2)), GridPoint(6, 4));
    }
    place(items->Chain[0], GridPoint(6, 4));
    EXPECT_FALSE(fieldService->GetFreeCell());
    EXPECT_FALSE(fieldService->GetFreeCell(GridPoint(4, 3)));
}

}  // namespace
