/*
 * Drives the whole board screen with simulated taps, drags and bus messages, then checks both the
 * field data and what is drawn. Most tests place elements first and then call startOnScreen, which
 * builds the cells and views from that data. Input goes through screen positions, so presses pass
 * through the same hit testing as a real finger. Messages are gathered by recorders that must be
 * created before the action they watch. Animated results are checked twice, once right after the
 * action and once after time has been run forward.
 */
#include <gtest/gtest.h>

#include "board/messages/CellUnlockedMessage.h"
#include "board/messages/ClickElementMessage.h"
#include "board/messages/EndDragElementMessage.h"
#include "board/messages/SplitElementMessage.h"
#include "board/view/FieldPresenter.h"
#include "board/view/FieldView.h"
#include "board/view/MergePunch.h"
#include "engine/log/Log.h"
#include "tests/board/view_support/ScreenRig.h"

namespace {

using namespace view_tests;
using Game::Field::FieldCellComponent;
using Game::Field::FieldPresenter;

// Adds one evolution chain to the common rig. Two elements of Chain[0] merge into one of Chain[1],
// which the drag tests rely on. The screen is not started here, because tests need to place their
// elements beforehand.
class BoardScreen : public ScreenRig {
public:
    void SetUp() override {
        ScreenRig::SetUp();
        items = addChain("item", 3, "bakery");
    }
    EvolutionDataPtr items;
};

// The listed prices equal 50 * 1.15^d, rounded. At d = 1 that is 57.5, which goes to the even 58,
// and at d = 6 it is about 115.65, so 116. The centre cell (4, 3) has d = -1 yet costs the same 50
// as d = 0, so the distance does not go below zero. Row -1000 gives d = 1003, where the price
// stops at the largest int instead of overflowing.
TEST(LockPrices, FollowTheSinglePrecisionRuleWithHalvesToEven) {
    // d = |row − 4| + |column − 3| − 1: 0 … 6 along row 4 and then up the last column.
    const struct {
        int row, column, price;
    } cases[] = {{4, 3, 50}, {4, 2, 50}, {4, 1, 58}, {4, 0, 66}, {3, 0, 76}, {2, 0, 87}, {1, 0, 101}, {0, 0, 116},
                 {8, 6, 116}, {4, 5, 58}, {1, 3, 66}, {-1000, 3, 2147483647}};
    for (const auto& c : cases) EXPECT_EQ(FieldPresenter::LockPrice(c.row, c.column), c.price) << c.row << "," << c.column;
}

TEST_F(BoardScreen, ANineBySevenBoardOpensTheMiddleBlockAndLaysTheGridOutInItsRectangle) {
    startOnScreen();
    int open = 0, locked = 0;
    for (const auto& [point, handle] : board->CellComponents) {
        FieldCellComponent& cell = screenCell(point);
        (cell.IsLockedCell() ? locked : open)++;
        EXPECT_EQ(cell.LockedOverlayShown(), cell.IsLockedCell());
    }
    // Together the two counts must make 9 * 7 = 63, so no cell is missing or counted twice.
    EXPECT_EQ(open, 15);
    EXPECT_EQ(locked, 48);
    EXPECT_EQ(screenCell(GridPoint(0, 0)).UnlockCost(), 116);
    // Here d = 0 + 2 - 1 = 1, hence 58, while the label checked next belongs to (1, 3) with d = 3
    // + 0 - 1 = 2, hence 66.
    EXPECT_EQ(screenCell(GridPoint(4, 1)).UnlockCost(), 58);
    auto* price = screenCell(GridPoint(1, 3)).gameObject().findDeep("Cost")->get<engine::ui::Label>();
    EXPECT_EQ(price->text(), "66");

    // Width limits a tall phone: seven cells and six gaps fill the width, the rest is centred
    // vertically, and row 0 is the top row.
    const float s = board->CellSize, g = board->CellSpacing;
    EXPECT_NEAR(s * 7 + g * 6, board->FieldRect.width, 0.01f);
    // Nine cells and eight gaps make up the grid's height; half of the remaining height goes below
    // it as the offset.
    EXPECT_NEAR(board->PositionOffset, (board->FieldRect.height - (s * 9 + g * 8)) / 2, 0.01f);
    auto* first = screenCell(GridPoint(0, 0)).RectTransform();
    auto* last = screenCell(GridPoint(8, 6)).RectTransform();
    EXPECT_EQ(first->sizeDelta(), glm::vec2(s, s));
    EXPECT_NEAR(first->anchoredPosition().x, 0.0f, 1e-4f);
    // Anchored y grows upward, opposite to screen y, so the top row sits eight steps of cell plus
    // gap above the bottom row.
    EXPECT_NEAR(first->anchoredPosition().y, board->PositionOffset + (s + g) * 8, 1e-3f);
    EXPECT_NEAR(last->anchoredPosition().x, (s + g) * 6, 1e-3f);
    EXPECT_LT(centreOf(GridPoint(0, 0)).y, centreOf(GridPoint(8, 0)).y);  // screen y grows downward
    EXPECT_EQ(screenCell(GridPoint(2, 5)).gameObject().name(), "FieldCell [2, 5]");
}

TEST_F(BoardScreen, AStrandedElementMovesToAFreeOpenCellOnceAndIsSaved) {
    // Row 0, column 0 is a locked cell, so the element starts where no element may stay.
    auto stranded = place(items->Chain[0], GridPoint(0, 0));
    // Capturing has to begin before the start, since the move and its warning happen while the
    // screen is being built.
    engine::LogCapture log;
    startOnScreen();
    // The test does not fix which free cell is picked. It reads the new position back from the
    // element and then requires the open block, the field data and the view to agree with it.
    const GridPoint to = stranded->InfoParameters()->LogicPosition();
    EXPECT_TRUE(FieldPresenter::InOpenBlock(to));
    EXPECT_EQ(at(to), stranded);
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.contains("[FieldPresenter] Reubicado elemento varado en celda bloqueada (Row: 0, Column: 0)"));
    EXPECT_TRUE(requested(GameSaveType::Field));
    EXPECT_TRUE(screenCell(to).FieldElementPresenter());
}

// The limit of 0.2 seconds is itself still a tap; 0.21 is already too long.
TEST_F(BoardScreen, APressOfAtMostAFifthOfASecondIsATapAndALongerOneIsNot) {
    place(items->Chain[0], GridPoint(4, 3));
    startOnScreen();
    auto clicks = record<Game::Messages::ClickElementMessage>();
    const struct {
        double held;
        bool tap;
    } cases[] = {{0.05, true}, {0.2, true}, {0.21, false}, {1.0, false}};
    for (const auto& c : cases) {
        // The recorder keeps growing over the cases, so each one is judged by the difference and
        // not by the total.
        const size_t before = clicks->size();
        tapScreen(GridPoint(4, 3), c.held);
        EXPECT_EQ(clicks->size() - before, c.tap ? 1u : 0u) << c.held;
        frame();
    }
    ASSERT_FALSE(clicks->empty());
    EXPECT_EQ(clicks->front().Cell.lock(), &screenCell(GridPoint(4, 3)));
    // A tap on an empty open cell reaches nobody.
    const size_t before = clicks->size();
    tapScreen(GridPoint(5, 2));
    EXPECT_EQ(clicks->size(), before);
}

// The corner costs 116, so 115 and 116 gold test both sides of the limit. A refused tap must leave
// the gold and the lock untouched, and a paid one takes exactly the price, down to 0.
TEST_F(BoardScreen, TappingALockedCellBuysItWhenTheGoldIsThere) {
    startOnScreen();
    const GridPoint corner(0, 0);
    auto unlocked = record<Game::Messages::CellUnlockedMessage>();
    user->SoftCurrency().SetValue(115);
    engine::LogCapture log;
    tapScreen(corner);
    EXPECT_TRUE(screenCell(corner).IsLockedCell());
    EXPECT_EQ(user->SoftCurrency().Value(), 115);
    EXPECT_TRUE(log.contains("<color=#FFCC00>[FieldCell] Not enough gold to unlock cell at (Row: 0, Column: 0). "
                             "Cost: 116, Current Gold: 115</color>"));

    frame();
    user->SoftCurrency().SetValue(116);
    tapScreen(corner);
    EXPECT_FALSE(screenCell(corner).IsLockedCell());
    EXPECT_FALSE(screenCell(corner).LockedOverlayShown());
    EXPECT_EQ(user->SoftCurrency().Value(), 0);
    EXPECT_TRUE(board->UnlockedCells.Contains(corner));
    // The recorder has been listening since before the refused tap, so a size of 1 also proves
    // that the refusal sent no message.
    ASSERT_EQ(unlocked->size(), 1u);
    EXPECT_EQ(unlocked->front().Point, corner);
    // Both saves are needed because a purchase changes two records: the field gains an unlocked
    // cell and the user loses gold.
    EXPECT_TRUE(requested(GameSaveType::Field));
    EXPECT_TRUE(requested(GameSaveType::User));
    EXPECT_TRUE(log.contains("<color=#00FF66>[FieldCell] Unlocked cell at (Row: 0, Column: 0) for 116 Gold!</color>"));
}

TEST_F(BoardScreen, DraggingCarriesTheViewAboveTheBoardAndLightsAnEqualTarget) {
    place(items->Chain[0], GridPoint(3, 2));
    place(items->Chain[0], GridPoint(3, 4));
    place(items->Chain[1], GridPoint(5, 4));
    startOnScreen();
    auto ends = record<Game::Messages::EndDragElementMessage>();
    auto dragged = screenCell(GridPoint(3, 2)).FieldElementPresenter();

    // These are filled in by the callback while the finger is still down, because the drop changes
    // the sorting order and the selectors before the drag call returns.
    bool lifted = false, targetLit = false;
    glm::vec2 viewOverTarget{0.0f};
    dragScreen(centreOf(GridPoint(3, 2)), centreOf(GridPoint(3, 4)), [&] {
        lifted = dragged->Canvas()->sortingOrder() == 2 && dragged->IsBusy() == false;
        targetLit = screenCell(GridPoint(3, 4)).SelectorShown();
        viewOverTarget = dragged->RectTransform()->screenPosition();
    });
    EXPECT_TRUE(lifted);
    EXPECT_TRUE(targetLit);
    EXPECT_NEAR(glm::distance(viewOverTarget, centreOf(GridPoint(3, 4))), 0.0f, 1.0f);  // it followed the finger

    ASSERT_EQ(ends->size(), 1u);
    EXPECT_EQ(ends->front().FromPoint, GridPoint(3, 2));
    ASSERT_TRUE(ends->front().ToGameObject.lock());
    // The drop target may be an object nested inside the cell, so the cell is looked up through
    // its parents.
    EXPECT_EQ(ends->front().ToGameObject.lock()->getInParent<FieldCellComponent>(), &screenCell(GridPoint(3, 4)));
    // The rules merged them into the next tier, selected on the drop cell and punched.
    auto merged = screenCell(GridPoint(3, 4)).FieldElementPresenter();
    ASSERT_TRUE(merged);
    EXPECT_EQ(at(GridPoint(3, 4))->ConfigParameters()->ElementConfig(), items->Chain[1]);
    EXPECT_FALSE(screenCell(GridPoint(3, 2)).FieldElementPresenter());
    EXPECT_TRUE(merged->GetModel()->Selected());
    EXPECT_TRUE(screenCell(GridPoint(3, 4)).SelectorShown());
    // The scale must already be off its resting value here, otherwise the later check for 1.0
    // would pass even if no punch had ever run.
    EXPECT_NE(merged->Transform()->localScale(), glm::vec3(1.0f));
    // The small extra time carries the clock past the end of the punch, so the exact comparison
    // sees the resting scale.
    runFor(Game::Field::MergePunch::Duration + 0.05);
    EXPECT_EQ(merged->Transform()->localScale(), glm::vec3(1.0f));
    EXPECT_EQ(merged->Canvas()->sortingOrder(), 1);
}

TEST_F(BoardScreen, ADragThatEndsOverAnUnequalElementExchangesThemAndTheDraggedOneStaysSelected) {
    place(items->Chain[0], GridPoint(3, 2));
    place(items->Chain[1], GridPoint(3, 4));
    startOnScreen();
    auto dragged = screenCell(GridPoint(3, 2)).FieldElementPresenter();
    auto clicks = record<Game::Messages::ClickElementMessage>();
    // Starts as true so that the check below fails if the callback never runs.
    bool targetLit = true;
    dragScreen(centreOf(GridPoint(3, 2)), centreOf(GridPoint(3, 4)),
               [&] { targetLit = screenCell(GridPoint(3, 4)).SelectorShown(); });
    EXPECT_FALSE(targetLit);  // a different kind does not light up
    EXPECT_TRUE(clicks->empty());  // a quick press that moved is a drag, not also a tap
    // The same view object now belongs to the other cell; an exchange moves views and does not
    // rebuild the dragged one.
    EXPECT_EQ(screenCell(GridPoint(3, 4)).FieldElementPresenter(), dragged);
    EXPECT_TRUE(dragged->GetModel()->Selected());
    EXPECT_TRUE(screenCell(GridPoint(3, 4)).SelectorShown());
    EXPECT_FALSE(screenCell(GridPoint(3, 2)).SelectorShown());
    // Back in the middle of its new cell.
    EXPECT_NEAR(glm::distance(dragged->RectTransform()->screenPosition(), centreOf(GridPoint(3, 4))), 0.0f, 0.5f);
}

// Cell (1, 1) lies outside the open block, so the drop is refused. The view must remain in its old
// cell, still available for another drag, and not be left where the finger let go.
TEST_F(BoardScreen, ADropOnALockedCellSnapsBackToTheMiddleOfItsCellWithTheSelectorLit) {
    place(items->Chain[0], GridPoint(2, 2));
    startOnScreen();
    auto view = screenCell(GridPoint(2, 2)).FieldElementPresenter();
    dragScreen(centreOf(GridPoint(2, 2)), centreOf(GridPoint(1, 1)));
    EXPECT_EQ(screenCell(GridPoint(2, 2)).FieldElementPresenter(), view);
    EXPECT_TRUE(screenCell(GridPoint(2, 2)).SelectorShown());
    EXPECT_TRUE(view->IsAvailable());
    EXPECT_NEAR(glm::distance(view->RectTransform()->screenPosition(), centreOf(GridPoint(2, 2))), 0.0f, 0.5f);
}

TEST_F(BoardScreen, ANewElementFliesInFromItsSourceBusyAndAboveTheBoardThenRests) {
    startOnScreen();
    auto element = factory->CreateFieldElement(items->Chain[0], GridPoint(6, 4), false);
    Game::Messages::CreateElementMessage create;
    create.NewElement = element;
    create.ToPoint = GridPoint(6, 4);
    // The flight starts from another cell's position, so source and target cannot be confused in
    // the checks below.
    create.FromPosition = board->GetPosition(GridPoint(2, 2));
    bus->Fire(create);
    auto view = screenCell(GridPoint(6, 4)).FieldElementPresenter();
    ASSERT_TRUE(view);
    // The target cell owns the view from the first moment, even though it is still drawn over (2,
    // 2).
    EXPECT_NEAR(glm::distance(view->RectTransform()->screenPosition(), centreOf(GridPoint(2, 2))), 0.0f, 0.5f);
    frame();
    EXPECT_TRUE(view->IsBusy());
    EXPECT_EQ(view->Canvas()->sortingOrder(), 2);
    // Busy views ignore taps.
    auto clicks = record<Game::Messages::ClickElementMessage>();
    tapScreen(GridPoint(6, 4));
    EXPECT_TRUE(clicks->empty());
    // Runs past the end of the flight; the effects are then updated too before the view is
    // expected to be at rest.
    runFor(FlightSeconds + 0.05);
    for (int i = 0; i < 25; ++i) effects.Update();
    EXPECT_FALSE(view->IsBusy());
    EXPECT_EQ(view->Canvas()->sortingOrder(), 1);
    EXPECT_NEAR(glm::distance(view->RectTransform()->screenPosition(), centreOf(GridPoint(6, 4))), 0.0f, 0.5f);
}

// The first half takes over the split cell (3, 3), and the second belongs to (6, 2) at once but is
// drawn at (3, 3) until it has flown there. Both are busy during their animations and must end
// centred in their own cells.
TEST_F(BoardScreen, ASplitFliesTheSecondHalfFromTheSplitCellWhileTheFirstHalfJumpsInPlace) {
    place(items->Chain[1], GridPoint(3, 3));
    startOnScreen();
    auto first = factory->CreateFieldElement(items->Chain[0], GridPoint(3, 3), false);
    auto second = factory->CreateFieldElement(items->Chain[0], GridPoint(6, 2), false);
    Game::Messages::SplitElementMessage split;
    split.SplitElement1 = first;
    split.SplitElement2 = second;
    bus->Fire(split);

    auto firstView = screenCell(GridPoint(3, 3)).FieldElementPresenter();
    auto secondView = screenCell(GridPoint(6, 2)).FieldElementPresenter();
    ASSERT_TRUE(firstView && secondView);
    EXPECT_NEAR(glm::distance(secondView->RectTransform()->screenPosition(), centreOf(GridPoint(3, 3))), 0.0f, 0.5f);
    EXPECT_TRUE(firstView->IsBusy());
    EXPECT_TRUE(secondView->IsBusy());
    runFor(FlightSeconds + 0.1);
    for (int i = 0; i < 25; ++i) effects.Update();
    EXPECT_FALSE(firstView->IsBusy());
    EXPECT_FALSE(secondView->IsBusy());
    EXPECT_NEAR(glm::distance(secondView->RectTransform()->screenPosition(), centreOf(GridPoint(6, 2))), 0.0f, 0.5f);
    EXPECT_NEAR(glm::distance(firstView->RectTransform()->screenPosition(), centreOf(GridPoint(3, 3))), 0.0f, 0.5f);
    // The jump may change the scale along the way, so it has to be back at exactly 1 when the view
    // is released.
    EXPECT_EQ(firstView->Transform()->localScale(), glm::vec3(1.0f));
}

}  // namespace
