// The shell's frame at every size: its layout depends on the window's size alone (the game
// started at a size looks as after a live resize into it), and a tab's panel shows nothing of
// the board's frame at its edges.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "engine/ui/Canvas.h"
#include "engine/ui/widgets/Image.h"
#include "shell/interface/ShellInterface.h"
#include "shell/layout/ResponsiveLayoutController.h"
#include "tests/shell/tabs/ShellRig.h"

namespace {

using namespace shell_tests;

// The frame's pieces whose rectangles the layout decides.
const char* const kFramePieces[] = {
    "SafeAreaRoot/DrevikonHud",
    "SafeAreaRoot/DrevikonHud/MasterRow/ProfileCard",
    "SafeAreaRoot/DrevikonHud/MasterRow/CurrenciesColumn",
    "SafeAreaRoot/DrevikonHud/MasterRow/ActionsContainer",
    "SafeAreaRoot/DrevikonHud/MasterRow/ActionsContainer/SettingsButton",
    "SafeAreaRoot/DrevikonHud/MasterRow/ActionsContainer/MaterialsButton",
    "SafeAreaRoot/DrevikonHud/MasterRow/ActionsContainer/AdCenterButton",
    "SafeAreaRoot/NewsTicker",
    "SafeAreaRoot/MainViewContainer",
    "SafeAreaRoot/BottomNavPanel",  // the tab bar
};

// The parameter is the window size a test starts the game at; start-up, taps, stepping and
// pictures come from the rig.
class ShellFrame : public ShellRig, public ::testing::WithParamInterface<ScreenSize> {
protected:
    // Maps the path of each piece to its rectangle on the screen. A piece that isn't found gets no
    // entry, and find() has by then recorded a failure with its path, so one missing piece doesn't
    // hide the state of the rest.
    std::map<std::string, engine::RectF> frame() {
        engine::ui::UISystem::ensureLayout();
        std::map<std::string, engine::RectF> rects;
        for (const char* path : kFramePieces)
            if (engine::GameObject* piece = find(path)) rects[path] = piece->get<engine::ui::RectTransform>()->screenRect();
        return rects;
    }
    // Strictly less than one pixel on each of the four values: a shift of 0.9 passes, a shift of 1
    // fails.
    static bool near(const engine::RectF& a, const engine::RectF& b) {
        return std::abs(a.x - b.x) < 1 && std::abs(a.y - b.y) < 1 && std::abs(a.width - b.width) < 1 &&
               std::abs(a.height - b.height) < 1;
    }
};

TEST_P(ShellFrame, TheLayoutDependsOnTheSizeAloneNotOnHowTheWindowGotThere) {
    const ScreenSize target = GetParam();
    startGame(target.width, target.height);
    auto* layout = Drevikon::UI::ResponsiveLayoutController::Instance();
    ASSERT_NE(layout, nullptr);
    const bool tablet = layout->IsTabletMode();
    // The casts matter: 960 / 540 in whole numbers is 1 and would count as a tablet, while the
    // true 1.78 is a phone. 1024 / 768 gives 1.33 and both desktop sizes give 0.56, so those three
    // are tablets.
    EXPECT_EQ(tablet, static_cast<float>(target.height) / static_cast<float>(target.width) < 1.7f)
        << "the shape decides: tablet below a height / width of 1.7";
    const auto atStart = frame();
    shoot(std::string("frame_started_") + target.name);
    // Through the other shape and back, live.
    const bool portrait = target.height > target.width;
    // The size passed through has the other orientation, not always the other mode: 768x1024 goes
    // through 1280x720 and stays below 1.7, while the other three sizes cross that limit and come
    // back.
    resize(portrait ? 1280 : 540, portrait ? 720 : 960);
    step(10);
    resize(target.width, target.height);
    step(10);
    EXPECT_EQ(layout->IsTabletMode(), tablet);
    const auto resized = frame();
    for (const auto& [path, rect] : atStart) {
        SCOPED_TRACE(path);
        // Ends the test before at(), which throws for a path the second reading lacks.
        ASSERT_TRUE(resized.count(path));
        EXPECT_TRUE(near(rect, resized.at(path))) << "started " << describe(rect) << ", resized into " << describe(resized.at(path));
    }
    shoot(std::string("frame_resized_") + target.name);
}

TEST_P(ShellFrame, ATabsPanelShowsNothingOfTheBoardsFrameAtItsEdges) {
    startGame(GetParam().width, GetParam().height);
    const struct {
        int tab;
        const char* panel;
    } panels[] = {{2, "VozerudViewPanel"}, {3, "OrdersViewPanel"}, {4, "ShopViewPanel"}};
    for (const auto& p : panels) {
        SCOPED_TRACE(p.panel);
        tap(*tabButton(p.tab));
        ASSERT_TRUE(stepUntil([&] { return static_cast<int>(tabs->CurrentTab()) == p.tab; }, kStateTimeout));
        step(5);
        engine::ui::UISystem::ensureLayout();
        engine::GameObject* view = find("SafeAreaRoot/MainViewContainer");
        engine::GameObject* panel = find(std::string("SafeAreaRoot/MainViewContainer/") + p.panel);
        ASSERT_TRUE(view && panel);
        // Without this check an empty main view would pass, since the loop below complains only
        // about images drawn outside the panel.
        ASSERT_TRUE(panel->activeInHierarchy());
        // Every graphic the main view draws on this tab belongs to the tab's own panel.
        for (auto* image : view->getAllInChildren<engine::ui::Image>(false)) {
            // Hidden, disabled and practically transparent images can't be seen, so they may lie
            // outside the panel. An alpha of 0.01 is skipped, 0.02 is not.
            if (!image->gameObject().activeInHierarchy() || !image->enabled() || image->color().a <= 0.01f) continue;
            if (&image->gameObject() == panel || image->gameObject().isChildOf(*panel)) continue;
            // A failure here doesn't end the test, so one run lists each stray image on each of
            // the three tabs.
            ADD_FAILURE() << image->gameObject().name() << " shows at "
                          << describe(image->rect().screenRect()) << " beside the panel "
                          << describe(panel->get<engine::ui::RectTransform>()->screenRect());
        }
        shoot(std::string("frame_tab_") + std::to_string(p.tab) + "_" + GetParam().name);
    }
}

// Sizes are told apart in the test names by their numbers, such as W540x960, because both desktop
// windows would share a plain "desktop".
INSTANTIATE_TEST_SUITE_P(Sizes, ShellFrame, ::testing::ValuesIn(kEverySize),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) { return sizeTestName(info.param); });

}  // namespace
