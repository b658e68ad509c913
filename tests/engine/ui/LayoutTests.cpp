/*
 * Checks how UI rectangles get their place and size: anchors, pivots and offsets, canvas scaling,
 * the layout groups, size fitting and scaling a panel to its parent. Tests build a small tree
 * under a canvas, set sizes and constraints, and compare screen rectangles worked out by hand.
 * Canvas coordinates run upward while screen rectangles run downward, so expected y values are
 * measured from the top. Where groups or fitters place children, UISystem::ensureLayout() or a
 * forced rebuild has to run before the results are read.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/layout/ContentSizeFitter.h"
#include "engine/ui/layout/GridLayoutGroup.h"
#include "engine/ui/layout/HorizontalLayoutGroup.h"
#include "engine/ui/layout/LayoutElement.h"
#include "engine/ui/layout/LayoutRebuilder.h"
#include "engine/ui/layout/VerticalLayoutGroup.h"
#include "tests/support/Globals.h"

using namespace engine;
using namespace engine::ui;

namespace {

class UiLayoutTest : public testing_support::FreshGlobals {
protected:
    // The base set-up runs first, then the screen size that the expected numbers rely on is set.
    // Tests that need another size set it themselves.
    void SetUp() override {
        FreshGlobals::SetUp();
        UISystem::setScreenSize({1000.f, 2000.f});
    }

    // Without a scaler one canvas unit is one pixel, so the canvas measures 1000 x 2000. Each call
    // creates another canvas.
    GameObject& canvas() {
        auto& c = GameObject::create("Canvas");
        c.add<Canvas>();
        return c;
    }
    static RectTransform& child(GameObject& parent, const std::string& name) {
        return GameObject::create(name, &parent).add<RectTransform>();
    }
    // Screen rectangle, y down, as the pointer sees it.
    static RectF screen(const RectTransform& r) { return r.screenRect(); }
    // A 1000 x 1000 grid at the canvas's top-left: 100 x 60 cells, spacing 10, padding 5.
    GridLayoutGroup& grid(GridLayoutGroup::Constraint constraint, int count) {
        auto& gridRect = child(canvas(), "Grid");
        gridRect.setAnchors({0, 1}, {0, 1}).setPivot({0, 1}).size(1000, 1000);
        auto& g = gridRect.gameObject().add<GridLayoutGroup>(glm::vec2(100, 60), glm::vec2(10, 10));
        g.setPadding(Padding(5));
        g.setConstraint(constraint, count);
        return g;
    }
};

// Compares with a small tolerance because scaling and anchoring leave rounding errors in the
// floats.
void expectRect(const RectF& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

}  // namespace

TEST_F(UiLayoutTest, AnchorsPivotAndOffsetsPlaceRectangles) {
    struct Case {
        const char* what;
        glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        RectF expected;  // screen pixels, y down, in a 1000 x 2000 canvas
    };
    // An axis is as long as the anchors' span plus sizeDelta. The ticker band spans the full 1000
    // width, so -32 leaves 968 and the centred pivot puts it at x 16; its pivot is 242 below the
    // top edge. The lower-left box has its bottom 20 up and is 60 high, so its top is at 2000 - 80
    // = 1920.
    const std::vector<Case> cases = {
        {"centred box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {400, 950, 200, 100}},
        {"stretched with inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-48, -48}, {24, 24, 952, 1952}},
        {"top band", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 96}, {0, 0, 1000, 96}},
        {"lower-left corner, moved", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 60}, {10, 1920, 50, 60}},
        {"upper-right, pivot there", {1, 1}, {1, 1}, {1, 1}, {-16, -288}, {100, 46}, {884, 288, 100, 46}},
        {"ticker band offsets", {0, 1}, {1, 1}, {0.5f, 1}, {0, -242}, {-32, 46}, {16, 242, 968, 46}},
    };
    auto& root = canvas();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& r = child(root, c.what);
        r.setAnchors(c.anchorMin, c.anchorMax).setPivot(c.pivot).setAnchoredPosition(c.anchoredPosition).setSizeDelta(c.sizeDelta);
        expectRect(screen(r), c.expected.x, c.expected.y, c.expected.width, c.expected.height);
    }
}

TEST_F(UiLayoutTest, OffsetsAndBuilderShorthandsAgree) {
    auto& root = canvas();
    auto& a = child(root, "A");
    // offsetMin runs from the lower-left anchor to the lower-left corner and offsetMax from the
    // upper-right anchor to the upper-right corner. The left and right edges are 16 and 984, the
    // top and bottom 242 and 288, which is the ticker band of the test above.
    a.setAnchors({0, 1}, {1, 1}).setPivot({0.5f, 1}).setOffsetMin({16, -288}).setOffsetMax({-16, -242});
    expectRect(screen(a), 16, 242, 968, 46);
    EXPECT_EQ(a.offsetMin(), glm::vec2(16, -288));
    EXPECT_EQ(a.offsetMax(), glm::vec2(-16, -242));

    auto& b = child(root, "B");
    b.stretch().inset(10, 20, 30, 40);  // left, right, top, bottom
    expectRect(screen(b), 10, 30, 970, 1930);

    auto& nested = child(b.gameObject(), "Nested");
    // Each call fixes one axis, so the two together place the box. B ends at x 980, which puts the
    // nested left edge at 980 - 5 - 100 = 875.
    nested.setInsetAndSizeFromParentEdge(RectTransform::Edge::Right, 5, 100);
    nested.setInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 7, 50);
    expectRect(screen(nested), 10 + 970 - 5 - 100, 30 + 7, 100, 50);
}

TEST_F(UiLayoutTest, CanvasScalerServesPhoneAndTablet) {
    struct Case {
        glm::vec2 screen;
        float match;
        float scale;
        glm::vec2 canvasSize;
    };
    // Match 0 uses the width ratio, 540 / 1080 = 0.5, and match 1 the height ratio, 2048 / 1920.
    // At 0.5 the ratios 2 and 0.5 are averaged as logarithms, 1 and -1 in base 2, giving 0 and so
    // a scale of 1; a plain average would give 1.25. The canvas size is the screen divided by the
    // scale.
    const std::vector<Case> cases = {
        {{540, 960}, 0.f, 0.5f, {1080, 1920}},
        {{1080, 2400}, 0.f, 1.f, {1080, 2400}},
        {{1536, 2048}, 1.f, 2048.f / 1920.f, {1536 * 1920.f / 2048.f, 1920}},
        {{2160, 960}, 0.5f, 1.f, {2160, 960}},  // twice as wide, half as high: the logs cancel
    };
    auto& root = canvas();
    auto& scaler = root.add<CanvasScaler>(glm::vec2(1080, 1920), 0.f);
    for (const auto& c : cases) {
        UISystem::setScreenSize(c.screen);
        scaler.setMatchWidthOrHeight(c.match);
        EXPECT_NEAR(root.get<Canvas>()->scaleFactor(), c.scale, 1e-4f);
        EXPECT_NEAR(root.get<Canvas>()->rect().width(), c.canvasSize.x, 1e-2f);
        EXPECT_NEAR(root.get<Canvas>()->rect().height(), c.canvasSize.y, 1e-2f);
    }
    // A 100-unit box is 50 pixels on the small phone.
    UISystem::setScreenSize({540, 960});
    scaler.setMatchWidthOrHeight(0.f);
    auto& box = child(root, "Box");
    box.center(100, 100);
    // The screen's centre is (270, 480), and half of the 50 pixel box is 25, hence 245 and 455.
    expectRect(screen(box), 245, 455, 50, 50);
}

TEST_F(UiLayoutTest, LocalScaleScalesAroundThePivotWithoutMovingLayout) {
    auto& root = canvas();
    auto& r = child(root, "Punch");
    r.center(100, 100);
    r.gameObject().transform().setLocalScale({2.f, 0.5f, 1.f});
    // The pivot is the box's centre at (500, 1000). Doubling the width and halving the height
    // around it gives 200 x 50 from (400, 975).
    expectRect(screen(r), 400, 975, 200, 50);
    EXPECT_EQ(r.rect().width, 100.f);  // layout size is unscaled
    auto& inner = child(r.gameObject(), "Inner");
    // The child fills the parent's unscaled 100 x 100 and takes on the parent's scale, so both
    // cover the same pixels.
    inner.stretch();
    expectRect(screen(inner), 400, 975, 200, 50);
}

TEST_F(UiLayoutTest, ScreenPositionRoundTrips) {
    auto& root = canvas();
    root.add<CanvasScaler>(glm::vec2(500, 1000), 0.f);  // 2 pixels per unit
    auto& holder = child(root, "Holder");
    holder.setAnchors({0, 0}, {0, 0}).setPivot({0, 0}).position(100, 100).size(300, 300);
    auto& r = child(holder.gameObject(), "R");
    r.center(10, 10);
    // The holder is off the origin and the canvas is scaled, so the position has to be converted
    // through both to come back unchanged.
    r.setScreenPosition({700, 900});
    EXPECT_NEAR(r.screenPosition().x, 700, 1e-3f);
    EXPECT_NEAR(r.screenPosition().y, 900, 1e-3f);
    // The point is 4 pixels right of the pivot and 10 above it. At 2 pixels per unit that is 2 and
    // 5 units.
    glm::vec2 local = r.screenToLocal({704, 890});
    EXPECT_NEAR(local.x, 2.f, 1e-4f);
    EXPECT_NEAR(local.y, 5.f, 1e-4f);  // y up: 10 pixels higher on screen is +5 units
    // The box is 10 units or 20 pixels wide, so it reaches 10 pixels from its centre. Five pixels
    // off is inside and 11 is outside.
    EXPECT_TRUE(r.containsScreenPoint({705, 905}));
    EXPECT_FALSE(r.containsScreenPoint({711, 900}));
}

TEST_F(UiLayoutTest, VerticalGroupStacksChildrenWithPaddingSpacingAndAlignment) {
    struct Case {
        const char* what;
        bool controlWidth, controlHeight, expandWidth, expandHeight;
        TextAnchor alignment;
        std::vector<RectF> expected;  // screen rects of the three children
    };
    // Group: 400 x 590 at the screen's top-left; padding l10 r20 t30 b40; spacing 5.
    // Children preferred sizes 100x50, 200x60, 150x70; sizeDelta 80x40 each.
    const std::vector<Case> cases = {
        {"sized by group, no expand", true, true, false, false, TextAnchor::UpperLeft,
         {{10, 30, 100, 50}, {10, 85, 200, 60}, {10, 150, 150, 70}}},
        {"width expands", true, true, true, false, TextAnchor::UpperLeft,
         {{10, 30, 370, 50}, {10, 85, 370, 60}, {10, 150, 370, 70}}},
        {"height expands into the surplus", true, true, false, true, TextAnchor::UpperLeft,
         {{10, 30, 100, 160}, {10, 195, 200, 170}, {10, 370, 150, 180}}},
        {"own sizes, centred", false, false, false, false, TextAnchor::MiddleCenter,
         {{155, 225, 80, 40}, {155, 270, 80, 40}, {155, 315, 80, 40}}},
        {"own sizes, lower right", false, false, false, false, TextAnchor::LowerRight,
         {{300, 420, 80, 40}, {300, 465, 80, 40}, {300, 510, 80, 40}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case builds a new canvas and group, so the previous case's objects are cleared
        // first.
        restart();
        auto& root = canvas();
        auto& groupRect = child(root, "Group");
        groupRect.setAnchors({0, 1}, {0, 1}).setPivot({0, 1}).size(400, 590);
        auto& group = groupRect.gameObject().add<VerticalLayoutGroup>(5.f);
        group.setPadding(Padding(10, 20, 30, 40));
        group.setChildAlignment(c.alignment);
        group.setChildControlSize(c.controlWidth, c.controlHeight);
        group.setChildForceExpand(c.expandWidth, c.expandHeight);
        const glm::vec2 prefs[3] = {{100, 50}, {200, 60}, {150, 70}};
        std::vector<RectTransform*> kids;
        for (int i = 0; i < 3; ++i) {
            auto& k = child(groupRect.gameObject(), "K" + std::to_string(i));
            // This size counts where the group does not control the axis; where it does, the
            // LayoutElement's preferred size is used instead.
            k.size(80, 40);
            k.gameObject().add<LayoutElement>(prefs[i].x, prefs[i].y);
            kids.push_back(&k);
        }
        UISystem::ensureLayout();
        for (int i = 0; i < 3; ++i)
            expectRect(screen(*kids[i]), c.expected[i].x, c.expected[i].y, c.expected[i].width, c.expected[i].height);
    }
}

TEST_F(UiLayoutTest, AChildWiderThanItsGroupKeepsItsMinimumAcross) {
    auto& groupRect = child(canvas(), "Group");
    groupRect.setAnchors({0, 1}, {0, 1}).setPivot({0, 1}).size(100, 500);
    groupRect.gameObject().add<VerticalLayoutGroup>().setChildControlSize(true, true).setChildForceExpand(true, false);
    auto& wide = child(groupRect.gameObject(), "Wide");
    wide.gameObject().add<LayoutElement>(-1.f, 40.f).setMinWidth(300.f);
    UISystem::ensureLayout();
    // The minimum of 300 wins over the group's 100, so the child starts at the left edge and hangs
    // 200 past the right one.
    expectRect(screen(wide), 0, 0, 300, 40);
}

TEST_F(UiLayoutTest, HorizontalGroupSharesFlexibleSpaceAndShrinksTowardMinimum) {
    auto& root = canvas();
    auto& row = child(root, "Row");
    row.setAnchors({0, 1}, {0, 1}).setPivot({0, 1}).size(500, 100);
    auto& group = row.gameObject().add<HorizontalLayoutGroup>(10.f);
    group.setChildForceExpand(false, false);
    auto& a = child(row.gameObject(), "A");
    a.gameObject().add<LayoutElement>(100.f, 100.f).setFlexibleWidth(1);
    auto& b = child(row.gameObject(), "B");
    b.gameObject().add<LayoutElement>(100.f, 100.f).setFlexibleWidth(3);
    auto& ignored = child(row.gameObject(), "Ignored");
    // An ignored child takes no space and no gap, so the row counts 100 + 10 + 100 = 210. The
    // group must also leave its size alone, which the 7 x 7 check shows.
    ignored.gameObject().add<LayoutElement>().setIgnoreLayout(true);
    ignored.size(7, 7);
    UISystem::ensureLayout();
    // 500 - 210 = 290 left over, shared 1:3.
    expectRect(screen(a), 0, 0, 100 + 72.5f, 100);
    // The shares of 290 are 72.5 and 217.5. B starts after A's 172.5 and the gap of 10.
    expectRect(screen(b), 182.5f, 0, 100 + 217.5f, 100);
    EXPECT_EQ(ignored.sizeDelta(), glm::vec2(7, 7));

    // Narrower than preferred: sizes move from preferred toward minimum.
    a.gameObject().get<LayoutElement>()->setMinWidth(50);
    b.gameObject().get<LayoutElement>()->setMinWidth(50);
    row.size(160, 100);
    UISystem::ensureLayout();
    // The flexible weights of 1 and 3 play no part here, as there is no space left over to share:
    // both children shrink equally.
    EXPECT_NEAR(a.width(), 75.f, 1e-3f);  // lerp(50, 100, (160 - 110) / (210 - 110))
    EXPECT_NEAR(b.width(), 75.f, 1e-3f);
}

TEST_F(UiLayoutTest, GridPlacesCellsFromStartCornerWithColumnConstraint) {
    struct Case {
        GridLayoutGroup::Corner corner;
        GridLayoutGroup::StartAxis axis;
        std::vector<glm::vec2> topLefts;  // five cells
    };
    // A cell step is 100 + 10 across and 60 + 10 down, so columns start at 5, 115 and 225 and rows
    // at 5 and 75. Five cells in three columns need two rows, one of them short. The start corner
    // decides which end is filled first, so from the upper right the short row leaves its gap on
    // the left. The vertical axis fills a column of two before moving on.
    const std::vector<Case> cases = {
        {GridLayoutGroup::Corner::UpperLeft, GridLayoutGroup::StartAxis::Horizontal,
         {{5, 5}, {115, 5}, {225, 5}, {5, 75}, {115, 75}}},
        {GridLayoutGroup::Corner::UpperRight, GridLayoutGroup::StartAxis::Horizontal,
         {{225, 5}, {115, 5}, {5, 5}, {225, 75}, {115, 75}}},
        {GridLayoutGroup::Corner::LowerLeft, GridLayoutGroup::StartAxis::Horizontal,
         {{5, 75}, {115, 75}, {225, 75}, {5, 5}, {115, 5}}},
        {GridLayoutGroup::Corner::UpperLeft, GridLayoutGroup::StartAxis::Vertical,
         {{5, 5}, {5, 75}, {115, 5}, {115, 75}, {225, 5}}},
    };
    for (const auto& c : cases) {
        restart();
        // The local name hides the fixture's method, so the call needs this->.
        auto& grid = this->grid(GridLayoutGroup::Constraint::FixedColumnCount, 3);
        auto& gridRect = grid.rect();
        grid.setStartCorner(c.corner);
        grid.setStartAxis(c.axis);
        // The fitter shrinks the 1000 x 1000 rectangle on both axes to what the grid prefers, 330
        // x 140 as the checks below add it up.
        auto& fitter = gridRect.gameObject().add<ContentSizeFitter>();
        fitter.setVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
        fitter.setHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
        std::vector<RectTransform*> cells;
        for (int i = 0; i < 5; ++i) cells.push_back(&child(gridRect.gameObject(), "C" + std::to_string(i)));
        UISystem::ensureLayout();
        EXPECT_NEAR(gridRect.width(), 5 + 3 * 100 + 2 * 10 + 5, 1e-3f);
        EXPECT_NEAR(gridRect.height(), 5 + 2 * 60 + 10 + 5, 1e-3f);
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            expectRect(screen(*cells[i]), c.topLefts[i].x, c.topLefts[i].y, 100, 60);
        }
    }
}

TEST_F(UiLayoutTest, GridWithAHugeRowOrColumnCountKeepsItsCellsInOneLine) {
    struct Case {
        GridLayoutGroup::Constraint constraint;
        float fittedSize;  // width of the one column, or height of the one row
        glm::vec2 secondTopLeft;
    };
    // With more rows allowed than there are cells, the cells run down one column and the second is
    // at (5, 75). With more columns allowed, they run along one row and the second is at (115, 5).
    const Case cases[] = {{GridLayoutGroup::Constraint::FixedRowCount, 5 + 100 + 5, {5, 75}},
                          {GridLayoutGroup::Constraint::FixedColumnCount, 5 + 60 + 5, {115, 5}}};
    for (const Case& c : cases) {
        restart();
        // The largest int makes plain int arithmetic such as count + cells - 1 overflow, so the
        // grid has to cope with a count far above its number of children.
        auto& gridRect = grid(c.constraint, std::numeric_limits<int>::max()).rect();
        const bool rows = c.constraint == GridLayoutGroup::Constraint::FixedRowCount;
        auto& fitter = gridRect.gameObject().add<ContentSizeFitter>();
        // The fitter acts across the line of cells, where the preferred size is that of one cell
        // plus padding: 110 wide or 70 high. The axis along the line keeps its 1000 units.
        if (rows)
            fitter.setHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
        else
            fitter.setVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
        std::vector<RectTransform*> cells;
        for (int i = 0; i < 3; ++i) cells.push_back(&child(gridRect.gameObject(), "C" + std::to_string(i)));
        UISystem::ensureLayout();
        EXPECT_NEAR(rows ? gridRect.width() : gridRect.height(), c.fittedSize, 1e-3f);
        expectRect(screen(*cells[0]), 5, 5, 100, 60);
        expectRect(screen(*cells[1]), c.secondTopLeft.x, c.secondTopLeft.y, 100, 60);
    }
}

TEST_F(UiLayoutTest, FitterAroundGroupGrowsWhenAChildIsAddedAndRebuildsOnRequest) {
    auto& root = canvas();
    auto& list = child(root, "List");
    // Anchored across the top with a sizeDelta of zero, the list is as wide as the canvas and has
    // no height until the fitter gives it one.
    list.setAnchors({0, 1}, {1, 1}).setPivot({0.5f, 1}).setSizeDelta({0, 0});
    list.gameObject().add<VerticalLayoutGroup>(10.f).setChildForceExpand(true, false);
    list.gameObject().add<ContentSizeFitter>().setVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    for (int i = 0; i < 3; ++i) child(list.gameObject(), "Row").gameObject().add<LayoutElement>(-1.f, 80.f);
    // Rebuilds at once, so the height of three rows can be read without a call to ensureLayout().
    LayoutRebuilder::forceRebuildLayoutImmediate(list);
    EXPECT_NEAR(list.height(), 3 * 80 + 2 * 10, 1e-3f);
    child(list.gameObject(), "Row").gameObject().add<LayoutElement>(-1.f, 80.f);
    // Has to be checked before ensureLayout(), which performs the pending rebuild and clears the
    // flag.
    EXPECT_TRUE(LayoutRebuilder::dirty());
    UISystem::ensureLayout();
    EXPECT_NEAR(list.height(), 4 * 80 + 3 * 10, 1e-3f);
    EXPECT_FALSE(LayoutRebuilder::dirty());
    // The rows fill the width.
    EXPECT_NEAR(list.gameObject().child(3)->get<RectTransform>()->width(), 1000.f, 1e-3f);
}

TEST_F(UiLayoutTest, ScreensReadAsTheyAreBuilt) {
    UISystem::setScreenSize({540, 960});
    auto& root = createCanvas("Windows", 5);
    auto& panel = createChild(root, "Panel");
    panel.add<ui::Image>(Color::hex("#2B2140")).rect().stretch().inset(24);
    auto& title = createChild(panel, "Title");
    title.add<Label>("Inventario", 40.f).rect().top(96);
    // Half the reference resolution: 0.5 pixels per unit.
    expectRect(screen(*panel.get<RectTransform>()), 12, 12, 516, 936);
    expectRect(screen(*title.get<RectTransform>()), 12, 12, 516, 48);
    EXPECT_EQ(panel.get<ui::Image>()->color(), Color::rgba8(0x2B, 0x21, 0x40));
}

namespace {

// The margin of 16 is taken from both sides of the room before dividing by the size, and the
// smaller ratio wins, capped at 1. For 980 x 1500 in 1920 x 1080 the height decides: 1048 / 1500
// is about 0.70. A zero width gives 1 even though the height of 400 would not fit into 100, so a
// panel without a size yet is left unscaled.
TEST(ScaleToFitScale, ShrinksEvenlyToTheTighterAxisAndNeverEnlarges) {
    const struct {
        glm::vec2 size, room;
        float scale;
    } cases[] = {{{980, 1500}, {1920, 1080}, (1080.f - 32.f) / 1500.f},
                 {{980, 600}, {700, 2000}, (700.f - 32.f) / 980.f},
                 {{400, 400}, {1080, 1920}, 1.f},
                 {{0, 400}, {100, 100}, 1.f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.x << " x " << c.size.y << " in " << c.room.x << " x " << c.room.y);
        EXPECT_FLOAT_EQ(ScaleToFit::FitScale(c.size, c.room, 16.f), c.scale);
    }
}

TEST_F(UiLayoutTest, AScaledToFitPanelFollowsItsParentsSize) {
    auto& root = canvas();
    root.get<RectTransform>()->stretch();
    auto& panel = child(root, "Panel");
    panel.center(980, 1500);
    panel.gameObject().add<ScaleToFit>(16.f);
    UISystem::ensureLayout();
    // Apply() is called by hand after the layout pass, here and again after the screen grows. The
    // width ratio of 968 / 980 is below the height ratio of 1968 / 1500, so it scales both axes.
    panel.gameObject().get<ScaleToFit>()->Apply();
    EXPECT_NEAR(panel.screenRect().width, 1000.f - 32.f, 0.5f) << "the narrower axis decides";
    EXPECT_NEAR(panel.screenRect().height, 1500.f * 968.f / 980.f, 0.5f);
    UISystem::setScreenSize({3000.f, 4000.f});
    UISystem::ensureLayout();
    panel.gameObject().get<ScaleToFit>()->Apply();
    // Both ratios, 2968 / 980 and 3968 / 1500, are now above 1, so the cap brings the scale back
    // up to 1.
    EXPECT_NEAR(panel.gameObject().transform().localScale().x, 1.f, 1e-4f) << "room enough: its own size";
}

}  // namespace
