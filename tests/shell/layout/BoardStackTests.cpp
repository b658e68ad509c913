// The board stack fitter: the cell side from the panel's room, the places of the info panel,
// board and customer area, the cells' names and places, and the board model's geometry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/field/FieldLogicModel.h"
#include "core/di/DiContainer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UI.h"
#include "shell/layout/ResponsiveBoardStackFitter.h"
#include "tests/support/EngineFixture.h"

namespace {

using Drevikon::UI::ResponsiveBoardStackFitter;
using engine::ui::RectTransform;

// Builds a panel of 1000 by 1900 with the four areas and 63 cells in 9 rows and 7 columns. The
// panel sleeps until wake, so a test can change its size, the cells or the fitter's settings
// before the first layout.
class BoardStack : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        auto& canvas = engine::ui::createCanvas("Canvas");
        panel = &engine::ui::createChild(canvas, "BoardViewPanel");
        panel->get<RectTransform>()->anchor({0.5f, 0.5f}).size(1000, 1900);
        info = engine::ui::createChild(*panel, "Info").get<RectTransform>();
        field = engine::ui::createChild(*panel, "CellsContainer").get<RectTransform>();
        orders = engine::ui::createChild(*panel, "Orders").get<RectTransform>();
        queue = engine::ui::createChild(*panel, "Queue").get<RectTransform>();
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 7; ++c) addCell("FieldCell [" + std::to_string(r) + ", " + std::to_string(c) + "]");
        // The fitter is added while the panel is inactive, so its four handles are set before it
        // wakes. Added to an active panel, it could start without them.
        panel->setActive(false);
        fitter = &panel->add<ResponsiveBoardStackFitter>();
        fitter->elementInfoPanel = info->handleAs<RectTransform>();
        fitter->fieldContainer = field->handleAs<RectTransform>();
        fitter->customerOrdersPanel = orders->handleAs<RectTransform>();
        fitter->customerQueue3DView = queue->handleAs<RectTransform>();
    }
    RectTransform* addCell(const std::string& name) {
        auto& cell = engine::ui::createChild(field->gameObject(), name);
        auto* rect = cell.get<RectTransform>();
        // Anchors and pivot at the lower left make anchoredPosition the cell's lower left corner,
        // counted from the container's corner. The size of 1 by 1 marks a cell the fitter has not
        // touched.
        rect->setAnchors({0, 0}, {0, 0}).setPivot({0, 0}).setSizeDelta({1, 1});
        return rect;
    }
    RectTransform* cell(int r, int c) {
        // The result of the search is used unchecked, so ask just for cells that exist under
        // exactly this name.
        return field->gameObject().find("FieldCell [" + std::to_string(r) + ", " + std::to_string(c) + "]")->get<RectTransform>();
    }
    void wake() { panel->setActive(true); }

    engine::GameObject* panel = nullptr;
    RectTransform *info = nullptr, *field = nullptr, *orders = nullptr, *queue = nullptr;
    ResponsiveBoardStackFitter* fitter = nullptr;
};

TEST_F(BoardStack, APhonePanelOf1000By1900SharesItsRoomAsDocumented) {
    wake();
    // The width decides the cell: 1000 less 24 is 976, and a seventh of that is 139.43. Nine rows
    // then make the board 1254.86 high.
    const float c = 976.0f / 7.0f;
    EXPECT_NEAR(fitter->CurrentCellSize(), 139.43f, 0.01f);
    EXPECT_NEAR(info->anchoredPosition().y, 105.57f, 0.01f);
    EXPECT_NEAR(info->sizeDelta().x, 976, 0.01f);
    EXPECT_FLOAT_EQ(info->sizeDelta().y, 75);
    // The board begins 8 above the info panel's top: 105.57 + 75 + 8 = 188.57.
    EXPECT_NEAR(field->anchoredPosition().y, 188.57f, 0.01f);
    EXPECT_NEAR(field->sizeDelta().x, 976, 0.01f);
    EXPECT_NEAR(field->sizeDelta().y, 1254.86f, 0.01f);
    EXPECT_NEAR(orders->anchoredPosition().y, 1554, 0.01f);
    EXPECT_NEAR(orders->sizeDelta().x, 980, 0.01f);
    EXPECT_NEAR(orders->anchoredPosition().y + orders->sizeDelta().y, 1894, 0.01f) << "6 below the top";
    EXPECT_EQ(queue->anchoredPosition(), orders->anchoredPosition());
    for (RectTransform* r : {info, field, orders, queue}) {
        EXPECT_EQ(r->anchorMin(), glm::vec2(0.5f, 0)) << r->gameObject().name();
        EXPECT_EQ(r->anchorMax(), glm::vec2(0.5f, 0));
        EXPECT_EQ(r->pivot(), glm::vec2(0.5f, 0));
        EXPECT_FLOAT_EQ(r->anchoredPosition().x, 0);
    }
    // The top row lies highest, column 0 at the left.
    EXPECT_NEAR(cell(0, 0)->anchoredPosition().y, 8 * c, 0.01f);
    EXPECT_NEAR(cell(8, 6)->anchoredPosition().x, 6 * c, 0.01f);
    EXPECT_NEAR(cell(8, 6)->anchoredPosition().y, 0, 0.01f);
    EXPECT_NEAR(cell(2, 3)->sizeDelta().x, c, 0.01f);
}

TEST_F(BoardStack, TellsTheBoardModelTheCellSizeAndTheBoardRectangle) {
    using Blendora::Game::Field::FieldLogicModel;
    Blendora::SimpleDI::DiContainer::Register<FieldLogicModel>().AsSingleton();
    auto* model = Blendora::SimpleDI::DiContainer::Get<FieldLogicModel>();
    // A spacing other than zero, so that the zero checked below must have been written by the
    // layout.
    model->CellSpacing = 8;
    wake();
    EXPECT_NEAR(model->CellSize, 139.43f, 0.01f);
    EXPECT_NEAR(model->FieldRect.width, 976, 0.01f);
    EXPECT_NEAR(model->FieldRect.height, 1254.86f, 0.01f);
    // The container's pivot is at the middle of its lower edge, so the rectangle starts half a
    // board to the left, 976 / 2 = 488, and at height 0.
    EXPECT_NEAR(model->FieldRect.x, -488, 0.01f) << "in the container's own frame, around its pivot";
    EXPECT_FLOAT_EQ(model->FieldRect.y, 0);
    EXPECT_FLOAT_EQ(model->CellSpacing, 0) << "cells stand edge to edge";
}

TEST_F(BoardStack, ALargePanelCapsTheCellAt165) {
    // The width alone would allow 3976 / 7 = 568 a cell, so the limit of 165 is what decides.
    panel->get<RectTransform>()->size(4000, 4000);
    wake();
    EXPECT_FLOAT_EQ(fitter->CurrentCellSize(), 165);
}

TEST_F(BoardStack, TooLittleRoomLeavesTheLastLayoutAsItWas) {
    // The usable length must be more than 100, so a height of 544 just fails and 545 passes.
    // Across, 125 less the margin of 24 leaves 101, which passes too.
    panel->get<RectTransform>()->size(1000, 544);  // A = 100
    wake();
    EXPECT_FLOAT_EQ(fitter->CurrentCellSize(), 0);
    // The fixture gives the container no size, so 100 by 100 is what it had before the fitter
    // woke.
    EXPECT_EQ(field->sizeDelta(), glm::vec2(100, 100)) << "untouched";
    panel->get<RectTransform>()->size(125, 545);
    step();
    EXPECT_GT(fitter->CurrentCellSize(), 0) << "at 545 high and over 124 wide it lays out";
    const float before = fitter->CurrentCellSize();
    // Now a good layout exists, and a panel that is too low must keep it instead of shrinking the
    // cells or setting them to zero.
    panel->get<RectTransform>()->size(1000, 300);
    step();
    EXPECT_FLOAT_EQ(fitter->CurrentCellSize(), before);
}

TEST_F(BoardStack, FollowsThePanelWhenItsSizeChangesByMoreThanHalfAUnit) {
    wake();
    const float before = fitter->CurrentCellSize();
    // The extra 0.4 would make the cell about 0.06 larger, enough for the exact comparison to
    // notice. The change stays below the threshold, so no new layout may run.
    panel->get<RectTransform>()->size(1000.4f, 1900);
    step();
    EXPECT_FLOAT_EQ(fitter->CurrentCellSize(), before);
    panel->get<RectTransform>()->size(800, 1900);
    step();
    EXPECT_NEAR(fitter->CurrentCellSize(), 776.0f / 7, 0.01f);
}

TEST_F(BoardStack, TabletPresetsShrinkTheInfoAndCustomerAreas) {
    wake();
    // The preset takes effect within the call, without a step. Switching back must restore 75 and
    // 340, not keep the tablet's 55 and 280.
    fitter->SetLayoutMode(true);
    EXPECT_FLOAT_EQ(info->sizeDelta().y, 55);
    EXPECT_FLOAT_EQ(orders->sizeDelta().y, 280);
    fitter->SetLayoutMode(false);
    EXPECT_FLOAT_EQ(info->sizeDelta().y, 75);
    EXPECT_FLOAT_EQ(orders->sizeDelta().y, 340);
}

TEST_F(BoardStack, CellsBuiltAfterTheFirstLayoutArePlacedAtTheNextFrame) {
    std::vector<engine::GameObject*> cells;
    // The pointers are collected first because destroying a child changes the list being walked.
    for (auto& child : field->gameObject().children()) cells.push_back(child.get());
    for (engine::GameObject* c : cells) c->destroyImmediate();
    wake();
    ASSERT_GT(fitter->CurrentCellSize(), 0);
    // The panel's size stays the same here, so the fitter must notice the new cell itself and not
    // wait for a resize.
    RectTransform* late = addCell("FieldCell [4, 3]");
    step();
    EXPECT_NEAR(late->anchoredPosition().x, 3 * fitter->CurrentCellSize(), 0.01f);
    EXPECT_NEAR(late->sizeDelta().x, fitter->CurrentCellSize(), 0.01f);
}

// A name with the expected outcome. Where parsing fails, both indices are expected to be -1.
struct NameCase {
    const char* name;
    bool parses;
    int row;
    int column;
};

TEST(BoardStackNames, CellIndicesComeFromTheBracketsInTheName) {
    const NameCase cases[] = {
        {"FieldCell [2, 3]", true, 2, 3}, {"[2,3]", true, 2, 3},       {"Cell [ 9 , 0 ]", true, 9, 0},
        {"FieldCell 2, 3", false, -1, -1}, {"FieldCell [2 3]", false, -1, -1}, {"FieldCell [2, 3", false, -1, -1},
        {"", false, -1, -1},               {"[a, 3]", false, -1, -1},    {"[2, -1]", true, 2, -1},
        {"[, 3]", false, -1, -1},
    };
    for (const NameCase& c : cases) {
        // Both start at 7, a value no row expects, so a failed parse must visibly reset the two of
        // them, even if one number was readable as in "[a, 3]". A negative index such as "[2, -1]"
        // does parse: the board's range is not the parser's concern.
        int row = 7, column = 7;
        EXPECT_EQ(ResponsiveBoardStackFitter::TryParseCellIndices(c.name, row, column), c.parses) << c.name;
        EXPECT_EQ(row, c.row) << c.name;
        EXPECT_EQ(column, c.column) << c.name;
    }
}

TEST_F(BoardStack, CellsOutsideTheBoardAndObjectsWithoutIndicesAreLeftAlone) {
    // Rows run from 0 to 8, so row 9 parses but lies one past the board. It must keep its size of
    // 1 by 1, like the object without brackets.
    RectTransform* outside = addCell("FieldCell [9, 0]");
    RectTransform* other = addCell("Frame");
    wake();
    EXPECT_EQ(outside->sizeDelta(), glm::vec2(1, 1));
    EXPECT_EQ(other->sizeDelta(), glm::vec2(1, 1));
}

}  // namespace

namespace {

TEST_F(BoardStack, SideBySideTheBoardTakesTheWholeHeightAndTheOthersStandBesideIt) {
    panel->get<RectTransform>()->size(1900, 900);
    // Set before wake, so the very first layout is already side by side with these sizes.
    fitter->sideBySide = true;
    fitter->sideColumnWidth = 800;
    fitter->infoPanelHeight = 55;
    fitter->customerPanelHeight = 210;
    wake();
    // Here the height decides: 900 less 11 is 889, a ninth of it 98.78.
    const float c = (900.0f - 11.0f) / 9.0f;
    EXPECT_NEAR(fitter->CurrentCellSize(), c, 0.01f);
    // Board, gap and column: 691.44 + 10 + 800 = 1501.44. Centred as one block, the board's middle
    // lies at -405 and the column's at 350.72.
    const float total = 7 * c + 10 + 800;
    // The board on the left, the column on the right, both centred together in the panel.
    EXPECT_NEAR(field->anchoredPosition().x, (7 * c - total) / 2, 0.01f);
    EXPECT_NEAR(field->anchoredPosition().y, 5, 0.01f);
    EXPECT_NEAR(info->anchoredPosition().x, (total - 800) / 2, 0.01f);
    EXPECT_NEAR(info->anchoredPosition().y, 5, 0.01f);
    EXPECT_FLOAT_EQ(info->sizeDelta().x, 800);
    EXPECT_NEAR(orders->anchoredPosition().y + orders->sizeDelta().y, 5 + 9 * c, 0.01f) << "level with the board's top";
    // The panel width needed for a height of 900 is the block plus the margin of 24, about
    // 1525.44, well under the 1900 given here.
    EXPECT_NEAR(fitter->SideBySideWidthFor(900), 24 + total, 0.01f);
}

}  // namespace
