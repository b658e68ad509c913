// The phone and tablet layouts: the breakpoint, the HUD's widths, the ticker line, the main
// view's insets, the board stack presets and the safe-area root.
#include <gtest/gtest.h>

#include "engine/platform/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UI.h"
#include "engine/ui/layout/HorizontalLayoutGroup.h"
#include "engine/ui/layout/VerticalLayoutGroup.h"
#include "shell/layout/HudLayout.h"
#include "shell/layout/ITabBarLayout.h"
#include "shell/layout/ResponsiveBoardStackFitter.h"
#include "shell/layout/ResponsiveLayoutController.h"
#include "shell/layout/SafeAreaFitter.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace Drevikon::UI;
using engine::ui::RectTransform;

// Checks that the shell picks the phone or tablet layout from the shape of its root and places the
// HUD, ticker, main view and board stack to match. Plain tests call the static shape and width
// calculations with tables of numbers. The Responsive fixture builds a small interface tree, wires
// a controller to it and then resizes the root, so a size change runs through the controller to
// the HUD, the tab bar and the stack fitter, whose results are read back from the rects. The
// SafeArea fixture does the same for a root whose anchors follow the screen's safe area. Sizes set
// on a rect take effect in a later step, so tests step before reading.
struct ShapeCase {
    float width, height;
    bool tablet;
};

// The limit itself belongs to the phone: 1700 / 1000 is exactly 1.7 and gives false, while 1699 /
// 1000 gives true. Landscape shapes fall far below it, as 1080 / 1920 = 0.56 does, and so count as
// tablets.
TEST(ResponsiveShape, TabletExactlyWhenHeightOverWidthIsBelow17) {
    const ShapeCase cases[] = {{1000, 1700, false}, {1000, 1699, true}, {1080, 2400, false},
                               {1536, 2048, true},  {1920, 1080, true}, {540, 960, false}};
    for (const ShapeCase& c : cases)
        EXPECT_EQ(ResponsiveLayoutController::IsTabletShape(c.width, c.height), c.tablet) << c.width << " x " << c.height;
}

struct HudCase {
    bool tablet;
    float parentWidth;
    // Expected values in canvas units: W is compared with the metrics' width, p with profileWidth,
    // a with actionsWidth and c with currenciesWidth.
    float W, p, a, c;
};

// The row is the parent less 32, and at least 320: 1080 gives 1048, but 300 gives 320 and not 268.
// On the phone the parts and two gaps of 14 fill it: 330 + 312 + 378 + 28 = 1048. On the tablet
// 162 goes elsewhere: 292 + 334 + 380 + 162 = 1168. The tablet profile is a quarter of the row
// held between 290 and 310, so 1215 gives 303.75 while 2016 stops at 310.
TEST(HudWidths, ProfileActionsAndCurrenciesShareTheRow) {
    const HudCase cases[] = {
        {false, 1080, 1048, 330, 312, 378},   // 0.315 × 1048 = 330.1, clamped
        {true, 2048, 2016, 310, 520, 1024},   // room to spare: the actions at their widest
        {false, 2722, 2690, 330, 460, 1872},  // a landscape window in the phone's bar
        {false, 300, 320, 320, 312, 240},     // W and c at their floors
        {true, 1200, 1168, 292, 334, 380},
        {true, 1000, 968, 290, 308, 240},     // the actions at their narrowest, c at its floor
        {true, 1247, 1215, 303.75f, 369.25f, 380},  // a 768 x 1024 tablet
    };
    for (const HudCase& c : cases) {
        const HudLayoutMetrics m = HudLayoutMetrics::For(c.tablet, c.parentWidth, 0);
        EXPECT_FLOAT_EQ(m.width, c.W) << c.parentWidth;
        EXPECT_FLOAT_EQ(m.profileWidth, c.p) << c.parentWidth;
        EXPECT_FLOAT_EQ(m.actionsWidth, c.a) << c.parentWidth;
        EXPECT_FLOAT_EQ(m.currenciesWidth, c.c) << c.parentWidth;
    }
    // Three rows share the 1024 wide currencies column with two gaps of 6: (1024 - 12) / 3 =
    // 337.33, which comes out as the whole number 337.
    EXPECT_FLOAT_EQ(HudLayoutMetrics::For(true, 2048, 0).currencyRowWidth, 337);
}

// A tab bar stand-in that records what the controller asks of it.
class RecordingTabBar : public ITabBarLayout {
public:
    void UpdateCameraRendering() override {}
    void SetLayoutMode(bool tablet) override {
        // Counts each request, even one that repeats the current mode, so a test can use it to
        // tell whether the controller ran another layout pass.
        ++calls;
        lastTablet = tablet;
    }
    int calls = 0;
    bool lastTablet = false;
};

// Holds a complete small interface: a root of settable size with the HUD, the ticker and the main
// view as its children, and a controller wired to them. After SetUp the phone layout is already in
// place, since 1920 / 1080 = 1.78 is above the limit.
class Responsive : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        auto& canvas = engine::ui::createCanvas("Canvas");
        root = &engine::ui::createChild(canvas, "SafeAreaRoot");
        // Both anchors sit at the centre, so the size is absolute and does not depend on the
        // canvas. That lets resize() choose an exact shape.
        root->get<RectTransform>()->anchor({0.5f, 0.5f}).size(1080, 1920);
        hud = &buildHud(*root);
        ticker = engine::ui::createChild(*root, "Ticker").get<RectTransform>();
        view = engine::ui::createChild(*root, "MainViewContainer").get<RectTransform>();
        // A stretched rect has its offsets measured from the parent's edges, so the tests can read
        // the insets for the bars directly from offsetMin and offsetMax.
        view->stretch();
        auto& stack = engine::ui::createChild(view->gameObject(), "BoardViewPanel");
        stack.get<RectTransform>()->stretch();
        fitter = &stack.add<ResponsiveBoardStackFitter>();
        // Registered before the controller wakes, because the controller has no field for the tab
        // bar and finds it through the interface's current instance.
        ITabBarLayout::SetCurrent(&bar);
        auto& holder = engine::GameObject::create("Layout");
        // The holder stays inactive while the component is added, so the controller wakes with its
        // references already filled in.
        holder.setActive(false);
        controller = &holder.add<ResponsiveLayoutController>();
        controller->safeAreaRoot = root->get<RectTransform>()->handleAs<RectTransform>();
        controller->mainViewContainer = view->handleAs<RectTransform>();
        controller->tickerRect = ticker->handleAs<RectTransform>();
        controller->hudController = hud->handle();
        controller->stackFitter = fitter->handleAs<ResponsiveBoardStackFitter>();
        holder.setActive(true);
    }
    void TearDown() override {
        // The bar is a member of the fixture and the registration is static, so it must be
        // withdrawn before the bar is destroyed.
        ITabBarLayout::ClearCurrent(&bar);
        EngineFixture::TearDown();
    }
    // HudLayout::Apply receives just the HUD object, so the names and nesting built here are what
    // it has to work with. The troops start beside the profile, as on a tablet, which means the
    // phone layout has to move them under the profile card.
    static engine::GameObject& buildHud(engine::GameObject& parent) {
        auto& hud = engine::ui::createChild(parent, "HUD");
        auto& master = engine::ui::createChild(hud, "MasterRow");
        master.get<RectTransform>()->stretch();
        // The group positions its children but leaves their sizes alone, so the widths written by
        // the layout remain readable in sizeDelta. The spacing is the same 14 that the width table
        // counts between parts.
        master.add<engine::ui::HorizontalLayoutGroup>().setChildControlSize(false, false).setSpacing(14);
        auto& profile = engine::ui::createChild(master, "ProfileCard");
        profile.add<engine::ui::VerticalLayoutGroup>().setChildControlSize(false, false);
        engine::ui::createChild(profile, "HeaderRow");
        engine::ui::createChild(profile, "ExpRow");
        // Gets no layout group here, so a group found on it later was added by the layout under
        // test.
        auto& troops = engine::ui::createChild(master, "TroopsColumn");
        for (const char* name : {"Fire", "Water"}) {
            auto& row = engine::ui::createChild(troops, name);
            engine::ui::createChild(row, "Icon");
            engine::ui::createChild(row, "Text").add<engine::ui::Label>("3/5");
        }
        auto& currencies = engine::ui::createChild(master, "CurrenciesColumn");
        currencies.add<engine::ui::VerticalLayoutGroup>().setChildControlSize(false, false);
        for (const char* name : {"Gold", "Gems", "Energy"}) {
            auto& row = engine::ui::createChild(currencies, name);
            row.add<engine::ui::HorizontalLayoutGroup>().setChildControlSize(false, false);
            // The 38 wide icon is part of the sum for the text's width in the tablet test.
            engine::ui::createChild(row, "Icon").get<RectTransform>()->size(38, 38);
            engine::ui::createChild(row, "Text").add<engine::ui::Label>("1.3K");
        }
        auto& actions = engine::ui::createChild(master, "ActionsContainer");
        for (const char* name : {"A", "B", "C"}) engine::ui::createChild(actions, name);
        return hud;
    }
    // The path must exist, as the result of find is used without a check. TroopsColumn changes
    // parent between the layouts, so the tests look it up separately under the parent they expect.
    RectTransform* rectOf(const char* path) { return hud->find(path)->get<RectTransform>(); }
    // The step gives the controller a frame in which to notice the new size.
    void resize(float w, float h) {
        root->get<RectTransform>()->size(w, h);
        step();
    }

    engine::GameObject* root = nullptr;
    engine::GameObject* hud = nullptr;
    RectTransform *ticker = nullptr, *view = nullptr;
    ResponsiveBoardStackFitter* fitter = nullptr;
    ResponsiveLayoutController* controller = nullptr;
    RecordingTabBar bar;
};

// The vertical strips follow one another from the top: the HUD ends at 240, the ticker runs from
// 242 to 288 and the view begins at 290, leaving gaps of 2. The view also keeps 150 free at the
// bottom.
TEST_F(Responsive, APhoneGetsTwoTiersTheBottomBarAndThePhoneStack) {
    EXPECT_FALSE(controller->IsTabletMode());
    EXPECT_GE(bar.calls, 1);
    EXPECT_FALSE(bar.lastTablet);
    auto* hudRect = hud->get<RectTransform>();
    // With the anchor on the top edge, offsetMin.y counts downwards as a negative number, so -240
    // puts the HUD's lower edge 240 below the top.
    EXPECT_EQ(hudRect->anchorMin(), glm::vec2(0, 1));
    EXPECT_EQ(hudRect->offsetMin(), glm::vec2(0, -240));
    EXPECT_FLOAT_EQ(rectOf("MasterRow/CurrenciesColumn")->sizeDelta().x, 378);
    EXPECT_FLOAT_EQ(rectOf("MasterRow/ProfileCard")->sizeDelta().x, 330);
    EXPECT_NE(hud->find("MasterRow/ProfileCard/TroopsColumn"), nullptr) << "troops under the profile";
    EXPECT_EQ(ticker->offsetMin(), glm::vec2(16, -288));
    EXPECT_EQ(ticker->offsetMax(), glm::vec2(-16, -242));
    EXPECT_EQ(view->offsetMin(), glm::vec2(0, 150));
    EXPECT_EQ(view->offsetMax(), glm::vec2(0, -290));
    EXPECT_FLOAT_EQ(fitter->infoPanelHeight, 75);
    EXPECT_FLOAT_EQ(fitter->customerPanelHeight, 340);
}

// 1536 / 2048 = 0.75 selects the tablet. The HUD is 115 high instead of 240, the view gives up 125
// on its right side, and its bottom inset is not asserted here.
TEST_F(Responsive, ATabletGetsAFlatStripTheRailAndTheTabletStack) {
    resize(2048, 1536);
    EXPECT_TRUE(controller->IsTabletMode());
    EXPECT_TRUE(bar.lastTablet);
    EXPECT_EQ(hud->get<RectTransform>()->offsetMin(), glm::vec2(0, -115));
    // The action buttons take up to 520 of the strip; the currencies the rest.
    EXPECT_FLOAT_EQ(rectOf("MasterRow/CurrenciesColumn")->sizeDelta().x, 1024);
    engine::GameObject* troops = hud->find("MasterRow/TroopsColumn");
    ASSERT_NE(troops, nullptr) << "troops beside the profile";
    // Index 1 is the slot between the profile card and the currencies, so the order of the
    // children decides the order on screen.
    EXPECT_EQ(troops->siblingIndex(), 1);
    EXPECT_NE(troops->get<engine::ui::VerticalLayoutGroup>(), nullptr);
    // Row centres measured from the middle of the column: one row plus its gap is 337 + 6 = 343.
    const float xs[] = {-343, 0, 343};
    int index = 0;
    for (const char* row : {"MasterRow/CurrenciesColumn/Gold", "MasterRow/CurrenciesColumn/Gems",
                            "MasterRow/CurrenciesColumn/Energy"}) {
        EXPECT_EQ(rectOf(row)->sizeDelta(), glm::vec2(337, 75)) << row;
        EXPECT_FLOAT_EQ(rectOf(row)->anchoredPosition().x, xs[index++]) << row;
    }
    EXPECT_FLOAT_EQ(hud->find("MasterRow/CurrenciesColumn/Gold/Text")->get<RectTransform>()->sizeDelta().x,
                    337 - 16 - 6 - 38)
        << "the row's own padding and spacing are taken";
    EXPECT_EQ(ticker->offsetMin(), glm::vec2(16, -159));
    EXPECT_EQ(view->offsetMax(), glm::vec2(-125, -162));
    EXPECT_FLOAT_EQ(fitter->infoPanelHeight, 55);
    EXPECT_FLOAT_EQ(fitter->customerPanelHeight, 280);
}

// Moving the troops and swapping their layout group must be reversible. The phone width is
// recorded first, so the round trip is compared with what the first pass produced.
TEST_F(Responsive, BackToThePhoneLayoutGivesThePhoneLayoutAgain) {
    const glm::vec2 phoneCurrencies = rectOf("MasterRow/CurrenciesColumn")->sizeDelta();
    resize(2048, 1536);
    resize(1080, 1920);
    EXPECT_FALSE(controller->IsTabletMode());
    EXPECT_EQ(rectOf("MasterRow/CurrenciesColumn")->sizeDelta(), phoneCurrencies);
    EXPECT_NE(hud->find("MasterRow/ProfileCard/TroopsColumn"), nullptr);
    step();  // the swapped layout groups are gone at the end of the frame
    EXPECT_NE(hud->find("MasterRow/ProfileCard/TroopsColumn")->get<engine::ui::HorizontalLayoutGroup>(), nullptr);
    EXPECT_EQ(hud->find("MasterRow/ProfileCard/TroopsColumn")->get<engine::ui::VerticalLayoutGroup>(), nullptr);
}

// A change of 0.5 is too small to count. The next width is 1.5 away from the 1080 last laid out
// and triggers a single pass, which calls the tab bar once.
TEST_F(Responsive, AHalfUnitChangeLaysNothingOutAgain) {
    const int before = bar.calls;
    resize(1080.5f, 1920);
    EXPECT_EQ(bar.calls, before);
    resize(1081.5f, 1920);
    EXPECT_EQ(bar.calls, before + 1);
}

// Applies the tablet HUD directly while the root keeps its phone size. The controller sees no size
// change and so does not put the phone layout back during the steps. The second call must neither
// shift the rows nor move the troops from index 1.
TEST_F(Responsive, ApplyingTheSameLayoutTwiceChangesNothing) {
    HudLayout::Apply(*hud, true, 0);
    step();
    const glm::vec2 troops = hud->find("MasterRow/TroopsColumn")->get<RectTransform>()->sizeDelta();
    const glm::vec2 gold = rectOf("MasterRow/CurrenciesColumn/Gold")->anchoredPosition();
    HudLayout::Apply(*hud, true, 0);
    step();
    EXPECT_EQ(hud->find("MasterRow/TroopsColumn")->get<RectTransform>()->sizeDelta(), troops);
    EXPECT_EQ(rectOf("MasterRow/CurrenciesColumn/Gold")->anchoredPosition(), gold);
    EXPECT_EQ(hud->find("MasterRow/TroopsColumn")->siblingIndex(), 1);
}

class SafeArea : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Round screen dimensions make the anchor fractions easy to follow: 100 px is 0.1 of the
        // width and 0.05 of the height.
        engine::Screen::setSize(1000, 2000);
        auto& canvas = engine::ui::createCanvas("Canvas");
        root = &engine::ui::createChild(canvas, "SafeAreaRoot");
        root->get<RectTransform>()->stretch();
    }
    // The first call attaches the component and later ones return the same instance, so a bare
    // fitter() in a test is what starts the fitting.
    SafeAreaFitter& fitter() { return root->getOrAdd<SafeAreaFitter>(); }
    RectTransform& rect() { return *root->get<RectTransform>(); }
    engine::GameObject* root = nullptr;
};

// The safe area is given with y running down, whereas anchors run up. The 50 px below it become 50
// / 2000 = 0.025 for the lower anchor, and the 100 px above it become 1 - 100 / 2000 = 0.95 for
// the upper one.
TEST_F(SafeArea, ANotchedScreenMovesTheAnchorsInside) {
    engine::Screen::setSafeArea({0, 100, 1000, 1850});  // 100 px notch on top, 50 px bar below
    fitter();
    step();
    EXPECT_NEAR(rect().anchorMin().y, 0.025f, 1e-6f);
    EXPECT_NEAR(rect().anchorMax().y, 0.95f, 1e-6f);
    EXPECT_EQ(rect().offsetMin(), glm::vec2(0, 0));
    engine::Screen::setSafeArea({0, 0, 1000, 2000});
    step();
    EXPECT_EQ(rect().anchorMax(), glm::vec2(1, 1)) << "a change of the safe area re-applies";
}

TEST_F(SafeArea, TopNotFollowedStaysAtOne) {
    engine::Screen::setSafeArea({0, 100, 1000, 1850});
    auto& f = fitter();
    // The flag is changed after the component was attached, so ApplySafeArea is called by hand to
    // work the anchors out again with the new setting.
    f.applyTop = false;
    f.ApplySafeArea();
    EXPECT_FLOAT_EQ(rect().anchorMax().y, 1);
    EXPECT_NEAR(rect().anchorMin().y, 0.025f, 1e-6f);
}

TEST_F(SafeArea, AScreenWithoutNotchLeavesAFittedRootAlone) {
    fitter();
    step();
    EXPECT_EQ(rect().anchorMin(), glm::vec2(0, 0));
    EXPECT_EQ(rect().anchorMax(), glm::vec2(1, 1));
    EXPECT_EQ(rect().offsetMax(), glm::vec2(0, 0));
}

}  // namespace
