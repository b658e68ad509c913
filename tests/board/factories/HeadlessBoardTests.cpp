/*
 * Starts a board without a screen and checks what its factory and presenter build: open and locked
 * cells, lock prices, cell templates, element views and icons. Most tests place elements first and
 * then call start(), since building the board is when stranded elements are moved and views are
 * made. After that the tests read the result through the rig's helpers, or fire messages on the
 * bus and look at the views again. The last two tests skip start() and call the factories
 * directly.
 */
#include <gtest/gtest.h>

#include "board/factories/FieldFactory.h"
#include "board/factories/headless/HeadlessFieldPresenter.h"
#include "board/factories/headless/HeadlessFieldView.h"
#include "board/field/headless/HeadlessFieldElementPresenter.h"
#include "engine/ui/RectTransform.h"
#include "tests/board/rules_support/BoardRig.h"

namespace {

using namespace rules_tests;
using Game::Factories::Field::FieldFactory;
using Game::Field::Headless::HeadlessFieldPresenter;

// Adds one two-step item chain to the shared rig, so the tests have two different kinds to place.
class HeadlessBoard : public BoardRig {
public:
    // The base set-up has to run first, because configs is used right after it.
    void SetUp() override {
        BoardRig::SetUp();
        items = configs->addChain("item", 2);
    }
    EvolutionDataPtr items;
};

TEST_F(HeadlessBoard, OpensTheMiddleBlockAndPricesTheLockedCells) {
    // Nothing was placed, so the counts describe a bare board of 63 cells, 9 rows by 7 columns.
    // Rows 2 to 6 and columns 2 to 4 are open, 5 * 3 = 15, which leaves 48 locked.
    start();
    int open = 0, locked = 0;
    // The conditional yields a reference to one of the two counters, and the increment applies to
    // that one.
    for (const auto& [point, handle] : board->CellComponents) (cell(point).IsLockedCell() ? locked : open)++;
    EXPECT_EQ(open, 15);
    EXPECT_EQ(locked, 48);
    // The counts alone would also fit a block in the wrong place, so the open cells are checked by
    // position too.
    for (int row = 2; row <= 6; ++row)
        for (int column = 2; column <= 4; ++column) EXPECT_TRUE(board->UnlockedCells.Contains(GridPoint(row, column)));

    // The centre is (4, 3). Cells mirrored through it cost the same, such as (0, 0) and (8, 6),
    // and the price grows with distance: in column 3, row 1 costs 66 and row 0 costs 76.
    const struct {
        GridPoint point;
        int price;
    } prices[] = {{{0, 0}, 116}, {{8, 6}, 116}, {{4, 1}, 58}, {{4, 5}, 58}, {{1, 3}, 66}, {{0, 3}, 76}};
    for (const auto& p : prices) {
        SCOPED_TRACE(p.point.ToString());
        EXPECT_EQ(cell(p.point).UnlockCost(), p.price);
    }
    // The centre cell is open and has no lock to pay for, so its base price is asked from the
    // static function instead of from the cell.
    EXPECT_EQ(HeadlessFieldPresenter::LockPrice(4, 3), 50);
    EXPECT_EQ(cell(GridPoint(0, 0)).gameObject().name(), "FieldCell [0, 0]");
}

TEST_F(HeadlessBoard, CellsAlternateTheirTemplatesLikeACheckerboard) {
    // The parity of row plus column decides: 1 + 1 = 2 and 2 + 4 = 6 are even, while 3 + 0 = 3 and
    // 2 + 5 = 7 are odd.
    for (GridPoint even : {GridPoint(0, 0), GridPoint(1, 1), GridPoint(2, 4)})
        EXPECT_STREQ(FieldFactory::CellTemplateFor(even), FieldFactory::EvenCellPath);
    for (GridPoint odd : {GridPoint(0, 1), GridPoint(3, 0), GridPoint(2, 5)})
        EXPECT_STREQ(FieldFactory::CellTemplateFor(odd), FieldFactory::OddCellPath);
}

TEST_F(HeadlessBoard, StrandedElementsMoveToAFreeOpenCell) {
    // (0, 0) lies outside the open block, so the element sits on a locked cell when the board
    // starts.
    auto stranded = place(items->Chain[0], GridPoint(0, 0));
    // The capture must exist before start(), because the move and its warning happen in there.
    engine::LogCapture log;
    start();
    auto to = stranded->InfoParameters()->LogicPosition();
    // The test accepts whichever open cell was chosen. It then checks that the map, the element's
    // own position and the view agree on it.
    EXPECT_TRUE(HeadlessFieldPresenter::InOpenBlock(to));
    EXPECT_EQ(at(to), stranded);
    EXPECT_FALSE(at(GridPoint(0, 0)));
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.contains("[FieldPresenter] Reubicado elemento varado en celda bloqueada (Row: 0, Column: 0) hacia celda libre"));
    EXPECT_TRUE(requested(GameSaveType::Field));
    EXPECT_TRUE(viewAt(to));
}

TEST_F(HeadlessBoard, AStrandedElementWithNoFreeCellStays) {
    // Fills the 15 open cells, so the search for a free one has to fail.
    for (int row = 2; row <= 6; ++row)
        for (int column = 2; column <= 4; ++column) place(items->Chain[1], GridPoint(row, column));
    auto stranded = place(items->Chain[0], GridPoint(0, 0));
    engine::LogCapture log;
    start();
    EXPECT_EQ(at(GridPoint(0, 0)), stranded);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error,
                             "[FieldPresenter] No se encontro celda libre para reubicar elemento varado en (Row: 0, Column: 0)."));
    // Nothing moved, so no save of the field is requested, unlike after a successful move.
    EXPECT_FALSE(requested(GameSaveType::Field));
}

TEST_F(HeadlessBoard, EveryViewRequestMakesItsOwnPresenter) {
    // Both elements are of the same kind, so a presenter shared or cached per kind would show up
    // as equal pointers below.
    auto a = place(items->Chain[0], GridPoint(3, 3));
    auto b = place(items->Chain[0], GridPoint(3, 4));
    start();
    auto* first = dynamic_cast<Game::Field::Headless::HeadlessFieldElementPresenter*>(viewAt(GridPoint(3, 3)));
    auto* second = dynamic_cast<Game::Field::Headless::HeadlessFieldElementPresenter*>(viewAt(GridPoint(3, 4)));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->FieldElement(), a);
    EXPECT_EQ(second->FieldElement(), b);
    EXPECT_TRUE(first->View()->gameObject().activeSelf());
    // The object name is built from row, column and element name; the first step of the chain is
    // numbered 1, not 0.
    EXPECT_EQ(first->View()->gameObject().name(), "[3, 3] item.1");
}

TEST_F(HeadlessBoard, TheBoardFollowsTheBoardMessages) {
    auto a = place(items->Chain[0], GridPoint(3, 3));
    start();
    Game::Messages::RemoveElementMessage remove;
    remove.RemoveAtPoint = GridPoint(3, 3);
    // The view is checked straight after Fire, without a frame in between, so the board has to
    // react within the call.
    bus->Fire(remove);
    EXPECT_FALSE(viewAt(GridPoint(3, 3)));

    auto created = factory->CreateFieldElement(items->Chain[1], GridPoint(5, 2), false);
    Game::Messages::CreateElementMessage create;
    create.NewElement = created;
    create.ToPoint = GridPoint(5, 2);
    bus->Fire(create);
    ASSERT_TRUE(viewAt(GridPoint(5, 2)));

    // A creation the board state refuses (the cell is taken) gets no view either.
    Game::Messages::CreateElementMessage onto;
    onto.NewElement = factory->CreateFieldElement(items->Chain[0], GridPoint(5, 2), false);
    onto.ToPoint = GridPoint(5, 2);
    // Remembers the current view, so that a replacement made for the refused element would be
    // noticed.
    auto* before = viewAt(GridPoint(5, 2));
    bus->Fire(onto);
    EXPECT_EQ(viewAt(GridPoint(5, 2)), before);
    EXPECT_EQ(at(GridPoint(5, 2)), created);
    (void)a;
}

TEST_F(HeadlessBoard, AnExistingBoardViewIsReusedAndNoParentMeansNoBoard) {
    auto* fieldFactory = DiContainer::Get<Game::Factories::Field::IFieldFactory>();
    // Without a parent the factory returns an empty presenter and does not build a detached board.
    EXPECT_FALSE(fieldFactory->CreateField(nullptr));

    auto& panel = engine::GameObject::create("Panel");
    auto& holder = engine::GameObject::create("Holder", &panel);
    auto& existing = holder.add<Game::Field::Headless::HeadlessFieldView>();
    // The existing view sits under an inactive object, so the factory's search has to cover
    // inactive children as well.
    holder.setActive(false);
    engine::Templates::clear();  // a template load would now fail
    auto presenter = fieldFactory->CreateField(&panel);
    ASSERT_TRUE(presenter);
    auto* headless = dynamic_cast<HeadlessFieldPresenter*>(presenter.get());
    ASSERT_TRUE(headless);
    // Compares addresses: the presenter must use the very component added above.
    EXPECT_EQ(headless->View(), &existing);
}

TEST_F(HeadlessBoard, IconsBelow118UnitsAreShownAt120) {
    // One side below 118 is enough to turn both into 120. 100 x 200 fails on width and 200 x 117
    // on height, while 118 x 118 sits on the limit and stays as it is.
    const struct {
        float width, height, expectedWidth, expectedHeight;
    } cases[] = {{100, 200, 120, 120}, {118, 118, 118, 118}, {200, 117, 120, 120}};
    auto* icons = DiContainer::Get<Game::Factories::Icons::IIconFactory>();
    auto& parent = engine::GameObject::create("View");
    std::vector<ElementConfigPtr> kinds;
    for (const auto& c : cases) {
        // The size is part of the name, so the three cases get different ids and template paths.
        // The vector keeps a reference to the kinds until the test ends.
        auto kind = kinds.emplace_back() = makeKind("icon" + std::to_string(c.width) + "x" + std::to_string(c.height));
        kind->CommonSettings.Icon = "Prefabs/Icons/" + kind->Id();
        const float w = c.width, h = c.height;
        engine::Templates::registerTemplate(kind->CommonSettings.Icon, [w, h](engine::GameObject& root) {
            root.add<engine::ui::RectTransform>().center(w, h);
        });
        auto* icon = icons->CreateIcon(kind, &parent.transform());
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->parent(), &parent);
        // Icons of earlier cases are left under the same parent, so from the second case on, index
        // 0 proves that the new icon was put in front of them in the order.
        EXPECT_EQ(icon->siblingIndex(), 0) << "drawn behind its siblings";
        auto* rect = icon->get<engine::ui::RectTransform>();
        EXPECT_FLOAT_EQ(rect->width(), c.expectedWidth);
        EXPECT_FLOAT_EQ(rect->height(), c.expectedHeight);
    }
    // The test gives this kind neither an icon path nor a template, and the expected answer is
    // null, not an empty object.
    EXPECT_FALSE(icons->CreateIcon(makeKind("no icon"), &parent.transform()));
}

}  // namespace
