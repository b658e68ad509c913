// The game behind its tabs at a phone's (540×960) and a tablet's (768×1024) size: every tab
// opened by a tap, the sheet's three states, the back key's roads, the tooltip held inside
// the screen at a corner, a resize that turns the phone layout into the tablet one, all
// drawn into $PELLUCINE_TEST_ARTIFACTS with no error in the log.
#include <gtest/gtest.h>

#include <optional>
#include <vector>
#include <string>

#include "board/field/FieldLogicModel.h"
#include "board/view/FieldCellComponent.h"
#include "engine/render3d/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/widgets/Label.h"
#include "mall/fog/MallZoneFogController.h"
#include "mall/navigation/MallBoulevardNavManager.h"
#include "mall/plots/MallBuildingPlot.h"
#include "mall/population/MallPlayerAvatarController.h"
#include "shell/layout/ResponsiveLayoutController.h"
#include "shell/layout/UniversalTooltipSystem.h"
#include "shell/navigation/AndroidBackNavigationHandler.h"
#include "tests/shell/tabs/ShellRig.h"

namespace {

using namespace shell_tests;
using Drevikon::UI::LayoutState;
using Drevikon::UI::NavigationTabType;

// The parameter is the start size, a phone or a tablet. These tests drive the shell with taps,
// keys and pointer moves, then wait for its managers to report the new state.
class ShellScreens : public ShellRig, public ::testing::WithParamInterface<ScreenSize> {
protected:
    // The size is part of the name, as in shell_phone_540x960_tab_mall, so the phone's and the
    // tablet's pictures don't overwrite each other.
    std::string shotName(const std::string& what) const { return std::string("shell_") + GetParam().name + "_" + what; }
    // Looked up afresh on each call, so no pointer is held across a tab change; null when the
    // scene has no such object or the object has no camera.
    engine::Camera* camera() {
        engine::GameObject* object = engine::SceneManager::findObject(Drevikon::UI::ShellScene::CameraName);
        return object ? object->get<engine::Camera>() : nullptr;
    }
    // False means a missing button or a tab that didn't become current within kStateTimeout;
    // callers assert on it. The index picks the button by its place in tabButton() and is compared
    // with the tab's enum value, so both orders must agree.
    bool openTab(int index) {
        engine::GameObject* button = tabButton(index);
        if (!button) return false;
        tap(*button);
        // The mouse leaves the bar, so no hover tooltip stays in the picture.
        send(engine::InputEvent::pointerMove(0, static_cast<float>(size.x) / 2, static_cast<float>(size.y) / 2));
        return stepUntil([&] { return static_cast<int>(tabs->CurrentTab()) == index; }, kStateTimeout);
    }
};

TEST_P(ShellScreens, EveryTabOpensByATapAndShowsItsPanel) {
    startGame(GetParam().width, GetParam().height);
    // Indexed by tab, like the names below: entry 2 must be the panel that tab 2 opens.
    const char* panels[] = {"SafeAreaRoot/MainViewContainer/BoardViewPanel", "SafeAreaRoot/MainViewContainer/Mall3DFloatingPanel",
                            "SafeAreaRoot/MainViewContainer/VozerudViewPanel", "SafeAreaRoot/MainViewContainer/OrdersViewPanel",
                            "SafeAreaRoot/MainViewContainer/ShopViewPanel"};
    const char* names[] = {"board", "mall", "vozerud", "orders", "shop"};
    // From the last tab back to the first, so the board tab is opened by a tap too.
    for (int index : {1, 2, 3, 4, 0}) {
        ASSERT_TRUE(openTab(index)) << "tab " << index << " did not open";
        // All five panels are checked on each tab, so a panel left open from the previous tab
        // fails as surely as one that didn't open.
        for (int other = 0; other < 5; ++other) {
            engine::GameObject* panel = find(panels[other]);
            ASSERT_NE(panel, nullptr);
            EXPECT_EQ(panel->activeSelf(), other == index) << panels[other] << " on tab " << index;
        }
        // The board and mall tabs (0 and 1) show the 3D world, the other three don't. The camera
        // stays enabled on all five; the world is switched off by an empty culling mask, so
        // testing enabled() alone would not tell them apart.
        const bool world = index <= 1;
        ASSERT_NE(camera(), nullptr);
        EXPECT_TRUE(camera()->enabled());
        EXPECT_EQ(camera()->cullingMask != 0u, world) << "tab " << index;
        step(10);
        shoot(shotName(std::string("tab_") + names[index]));
    }
    // The rig collects errors from SetUp on, so start-up errors count too. The message after << is
    // evaluated only on failure, which keeps front() from being called on an empty list.
    EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

TEST_P(ShellScreens, TheSheetTakesItsThreeStatesFromItsHandle) {
    startGame(GetParam().width, GetParam().height);
    engine::GameObject* toggle = find(std::string("SafeAreaRoot/MainViewContainer/BoardViewPanel/") +
                                      Drevikon::UI::ShellScene::SheetName + "/" + Drevikon::UI::ShellScene::SheetToggleName);
    ASSERT_NE(toggle, nullptr);
    shoot(shotName("sheet_split"));
    // The handle's cycle from the split state the game starts in: full board, then mall, then
    // split again. The third tap proves that the cycle closes.
    const LayoutState expected[] = {LayoutState::FullBoard90, LayoutState::MallTycoon100, LayoutState::SplitView55_45};
    const char* names[] = {"sheet_full", "sheet_mall", "sheet_split_again"};
    for (int i = 0; i < 3; ++i) {
        // tap() reads the handle's position anew each time, as the handle belongs to the sheet and
        // may have moved with it.
        tap(*toggle);
        // Reaching the state isn't enough: the sheet must also have stopped moving, or the next
        // tap could aim at a place the handle is just leaving.
        ASSERT_TRUE(stepUntil([&] { return sheet->CurrentState() == expected[i] && !sheet->IsAnimating(); }, kStateTimeout))
            << Drevikon::UI::LayoutStateName(expected[i]);
        step(5);
        // Of the three states, only the full board hides the 3D world, so the mask must be empty
        // there and set in the other two.
        EXPECT_EQ(camera()->cullingMask == 0u, expected[i] == LayoutState::FullBoard90);
        if (i < 2) shoot(shotName(names[i]));
    }
    EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

// Each press undoes one thing, so the order matters: the first leaves the shop tab for the board,
// the second returns a full board to the split, and the third finds nothing left to undo.
TEST_P(ShellScreens, TheBackKeyClosesGoesToTheBoardThenRestoresTheSplitAndNeverQuits) {
    startGame(GetParam().width, GetParam().height);
    ASSERT_TRUE(openTab(4));
    pressBack();
    EXPECT_TRUE(stepUntil([&] { return tabs->CurrentTab() == NavigationTabType::Board; }, kStateTimeout));
    // Set directly rather than through the handle, so that the second press meets a full board on
    // the board tab.
    sheet->SetLayoutState(LayoutState::FullBoard90, false);
    pressBack();
    EXPECT_TRUE(stepUntil([&] { return sheet->CurrentState() == LayoutState::SplitView55_45; }, kStateTimeout));
    pressBack();
    step(3);
    EXPECT_EQ(tabs->CurrentTab(), NavigationTabType::Board);
    // A swallowed press changes nothing visible, so the handler's log line is the evidence. The
    // comparison is exact: rewording that message in the handler breaks this test.
    bool swallowed = false;
    for (const std::string& line : logLines())
        swallowed = swallowed || line == "[AndroidBackNavigationHandler] Tecla Atrás interceptada en pantalla principal.";
    EXPECT_TRUE(swallowed);
    EXPECT_TRUE(engine::SceneManager::findObject(Drevikon::UI::Navigation::AndroidBackNavigationHandler::ObjectName));
}

TEST_P(ShellScreens, ATooltipNearTheTopLeftCornerStaysInsideTheScreen) {
    startGame(GetParam().width, GetParam().height);
    engine::GameObject* level = find("SafeAreaRoot/DrevikonHud/MasterRow/ProfileCard/HeaderRow/LevelBadge");
    ASSERT_NE(level, nullptr);
    // On the desktop hovering shows it.
    send(engine::InputEvent::pointerMove(0, 4, 4));
    // The pointer rests away from the badge for a step, so the next move enters it and counts as a
    // fresh hover.
    step();
    const glm::vec2 over = centreOf(*level);
    send(engine::InputEvent::pointerMove(0, over.x, over.y));
    step();
    auto* box = Drevikon::UI::UniversalTooltipSystem::Instance();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->gameObject().activeSelf()) << "the tooltip did not show";
    const engine::RectF r = box->gameObject().get<engine::ui::RectTransform>()->screenRect();
    // Turns canvas units into screen pixels: at a scale of 0.5 the 16-unit margin is 8 pixels.
    const float scale = box->gameObject().getInParent<engine::ui::Canvas>()->scaleFactor();
    // The left edge must sit on the margin itself, which shows that the tooltip was pushed in. The
    // top only has to be at or below its margin, since the badge's own height decides where the
    // box lands.
    EXPECT_NEAR(r.x, 16 * scale, 0.5f) << "pulled right, 16 units inside the left edge";
    EXPECT_GE(r.y, 16 * scale - 0.5f);
    EXPECT_LE(r.right(), static_cast<float>(GetParam().width));
    shoot(shotName("tooltip_corner"));
}

TEST_P(ShellScreens, AResizeToTheOtherShapeReLaysTheShellOutWithoutARestart) {
    startGame(GetParam().width, GetParam().height);
    auto* layout = Drevikon::UI::ResponsiveLayoutController::Instance();
    ASSERT_NE(layout, nullptr);
    const bool tablet = layout->IsTabletMode();
    // The factor 1.0f forces a fractional division; whole numbers would turn 960 / 540 into 1 and
    // call the phone a tablet.
    EXPECT_EQ(tablet, GetParam().height * 1.0f / GetParam().width < 1.7f);
    // Turned on its side the shape flips to the tablet one (or a tall phone shape).
    if (tablet) resize(540, 960);
    else resize(1024, 768);
    // A phone goes to 1024x768, a ratio of 0.75, and becomes a tablet; a tablet goes to 540x960, a
    // ratio of 1.78, and becomes a phone. Either way the mode must flip.
    EXPECT_TRUE(stepUntil([&] { return layout->IsTabletMode() != tablet; }, kStateTimeout));
    step(10);
    auto* bar = find(std::string("SafeAreaRoot/") + Drevikon::UI::ShellScene::TabBarName)->get<engine::ui::RectTransform>();
    // Here tablet still holds the mode before the resize, so the expected anchors are those of the
    // opposite shape: (0, 0) for a shell that is now a phone, (1, 0.5) for one that is now a
    // tablet.
    EXPECT_EQ(bar->anchorMin(), tablet ? glm::vec2(0, 0) : glm::vec2(1, 0.5f));
    shoot(shotName("resized"));
    EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

INSTANTIATE_TEST_SUITE_P(Sizes, ShellScreens,
                         ::testing::Values(ScreenSize{540, 960, "phone_540x960"}, ScreenSize{768, 1024, "tablet_768x1024"}),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) {
                             // Any width other than 540 is named Tablet, so a third size needs a
                             // name of its own here: the test framework rejects duplicates.
                             return std::string(info.param.width == 540 ? "Phone" : "Tablet");
                         });

}  // namespace

namespace {

using namespace shell_tests;

// Runs at the fixed phone size, so the tests below can use its pixel numbers directly.
class ShellBoard : public ShellRig {};

TEST_F(ShellBoard, ATappedItemIsDescribedInTheStripUnderTheBoard) {
    startGame(540, 960);
    // The sheet is moved before the items are located, because their centres are stored as screen
    // points and would be stale after a later change of layout.
    sheet->SetLayoutState(Drevikon::UI::LayoutState::FullBoard90, false);
    step(10);
    auto* board = Blendora::SimpleDI::DiContainer::Get<Blendora::Game::Field::FieldLogicModel>();
    ASSERT_NE(board, nullptr);
    std::vector<glm::vec2> items;
    // The model knows the elements, the cell components know where they are drawn. An element
    // whose point has no live cell of the expected type is skipped, as there is nothing to tap.
    for (const auto& [point, element] : board->FieldElements)
        if (auto it = board->CellComponents.find(point); it != board->CellComponents.end())
            if (auto* cell = dynamic_cast<Blendora::Game::Field::FieldCellComponent*>(it->second.lock())) {
                engine::ui::UISystem::ensureLayout();
                const engine::RectF r = cell->RectTransform()->screenRect();
                items.push_back({r.x + r.width / 2, r.y + r.height / 2});
            }
    // Also guards items.front() below, which must not be called on an empty list.
    ASSERT_FALSE(items.empty()) << "no element on the board";
    const std::string strip = "SafeAreaRoot/MainViewContainer/BoardViewPanel/BottomSheet/BoardStack/InfoPanel";
    engine::GameObject* name = find(strip + "/Common/Name");
    engine::GameObject* actions = find(strip + "/Actions");
    ASSERT_TRUE(name && actions);
    tapAt(items.front());
    EXPECT_TRUE(stepUntil([&] { return name->activeInHierarchy(); }, kStateTimeout)) << "the strip shows no description";
    step(10);
    shoot("shell_phone_540x960_item_info");
    // An item with an action offers it in the strip, inside the screen.
    engine::GameObject* offered = nullptr;
    // Starts at 1 because the first item has already been tapped, and stops at the first item that
    // offers an action. With a single item on the board the loop doesn't run and the assertion
    // after it fails.
    for (size_t i = 1; i < items.size() && !offered; ++i) {
        tapAt(items[i]);
        step(5);
        // An action counts as offered when its row is active; with several active rows the last
        // one is kept. The pointer belongs to the strip, so no further item is tapped once it is
        // set.
        for (const auto& row : actions->children())
            if (row->activeInHierarchy()) offered = row.get();
    }
    ASSERT_NE(offered, nullptr) << "no item offers an action";
    engine::ui::UISystem::ensureLayout();
    const engine::RectF button = offered->find("Button")->get<engine::ui::RectTransform>()->screenRect();
    EXPECT_GE(button.x, 0);
    EXPECT_LE(button.right(), 540);
    // The tab bar is 150 units high, 75 pixels at the phone's scale of 0.5, so the button must end
    // at or above 885.
    EXPECT_LE(button.bottom(), 960 - 150 * 0.5f) << "above the tab bar";
    shoot("shell_phone_540x960_item_action");
    EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

}  // namespace

namespace {

using namespace shell_tests;

class ShellMall : public ShellRig {};

TEST_F(ShellMall, OpeningTheMallTabShowsTheLivingMallWithoutAnError) {
    startGame(540, 960);
    engine::GameObject* button = tabButton(1);
    ASSERT_NE(button, nullptr);
    tap(*button);
    // Moves the pointer to the middle of the window, off the tab bar, so that no tab tooltip
    // covers the picture.
    send(engine::InputEvent::pointerMove(0, 270, 480));
    ASSERT_TRUE(stepUntil([&] { return tabs->CurrentTab() == Drevikon::UI::NavigationTabType::Mall3D; }, kStateTimeout));
    engine::GameObject* restaurant = engine::SceneManager::findObject("Building_01_Restaurant");
    ASSERT_NE(restaurant, nullptr);
    auto* plot = restaurant->get<Drevikon::Mall::MallBuildingPlot>();
    ASSERT_NE(plot, nullptr);
    // The building levels arrive once the board's configs are read.
    ASSERT_TRUE(stepUntil([&] { return plot->CurrentModel() != nullptr; }, kLoadTimeout)) << "the restaurant never showed";
    EXPECT_NE(Drevikon::Mall::Navigation::MallBoulevardNavManager::Instance(), nullptr);
    EXPECT_NE(Drevikon::Mall::Population::MallPlayerAvatarController::Instance(), nullptr);
    engine::GameObject* fog = engine::SceneManager::findObject("MallFog");
    ASSERT_NE(fog, nullptr);
    EXPECT_NE(fog->get<Drevikon::Mall::MallZoneFogController>()->GetVeil("Z2"), nullptr);
    // Lets the mall run for a while before the picture, so that errors written by its running
    // frames are caught by the check below as well as those from opening it.
    step(60);
    shoot("shell_phone_540x960_mall_tab");
    EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

}  // namespace

namespace {

using namespace shell_tests;

// The tab bar at every window size: each tab's caption reads whole and at least 11 px tall,
// and the tooltip a hover shows stands beside its tab, never over it, inside the window.
class TabBar : public ShellRig, public ::testing::WithParamInterface<ScreenSize> {};

TEST_P(TabBar, EachTabReadsWholeAndItsTooltipStandsBesideIt) {
    startGame(GetParam().width, GetParam().height);
    auto* box = Drevikon::UI::UniversalTooltipSystem::Instance();
    ASSERT_NE(box, nullptr);
    // Built from the rig's size, which startGame() has set to the parameter, so it matches the
    // window the tooltip has to stay in.
    const engine::RectF window{0, 0, static_cast<float>(size.x), static_cast<float>(size.y)};
    for (int index = 0; index < 5; ++index) {
        engine::GameObject* tab = tabButton(index);
        ASSERT_NE(tab, nullptr);
        SCOPED_TRACE(tab->name());
        engine::ui::UISystem::ensureLayout();
        for (auto* label : tab->getAllInChildren<engine::ui::Label>(false)) {
            if (label->text().empty()) continue;
            const float scale = label->gameObject().getInParent<engine::ui::Canvas>()->scaleFactor();
            // The font size is in canvas units and the limit in pixels: 22 units at a scale of 0.5
            // give 11 and pass, 20 units give 10 and fail.
            EXPECT_GE(label->fontSizeUsed() * scale, 11.0f) << "\"" << label->text() << "\"";
            EXPECT_FALSE(label->isTruncated()) << "\"" << label->text() << "\" is cut";
            // Separate from the truncation check: a caption can show all its letters and still be
            // broken in the middle of a word.
            EXPECT_FALSE(label->textLayout().wordSplit) << "\"" << label->text() << "\" breaks inside a word";
        }
        // Hovered from outside the bar.
        send(engine::InputEvent::pointerMove(0, 2, static_cast<float>(size.y) / 2));
        // Each round first leaves the bar, so the tooltip measured below comes from a new hover
        // and not from the previous tab.
        step();
        const glm::vec2 over = centreOf(*tab);
        send(engine::InputEvent::pointerMove(0, over.x, over.y));
        step(2);
        ASSERT_TRUE(box->gameObject().activeSelf()) << "no tooltip";
        // The tooltip has just been shown and placed, so the layout is brought up to date again
        // before both rectangles are read.
        engine::ui::UISystem::ensureLayout();
        const engine::RectF b = box->gameObject().get<engine::ui::RectTransform>()->screenRect();
        const engine::RectF a = tab->get<engine::ui::RectTransform>()->screenRect();
        // The two overlap only if they do so on both axes, by more than half a pixel. With a tab
        // ending at x = 100, a tooltip starting at 99.6 merely touches it, while one starting at
        // 99 overlaps it horizontally.
        const bool covers = b.x < a.right() - 0.5f && b.right() > a.x + 0.5f && b.y < a.bottom() - 0.5f && b.bottom() > a.y + 0.5f;
        EXPECT_FALSE(covers) << "tooltip " << describe(b) << " over its tab " << describe(a);
        EXPECT_GE(b.x, window.x - 0.5f);
        EXPECT_LE(b.right(), window.right() + 0.5f);
        EXPECT_GE(b.y, window.y - 0.5f);
        EXPECT_LE(b.bottom(), window.bottom() + 0.5f);
        // One picture per size is enough, taken at the middle tab; the checks above still run for
        // all five.
        if (index == 2) shoot(std::string("tabs_tooltip_") + GetParam().name);
    }
    send(engine::InputEvent::pointerMove(0, 2, static_cast<float>(size.y) / 2));
    step();
}

INSTANTIATE_TEST_SUITE_P(Sizes, TabBar, ::testing::ValuesIn(kEverySize),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) { return sizeTestName(info.param); });

}  // namespace
