// The world is drawn only in the rows between the opaque bars along the screen's edges: from a
// bar's lower corners on, never where the interface lets it show, and the frame is the one the
// whole world gives wherever it shows.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render3d/Camera.h"
#include "engine/ui/widgets/Image.h"
#include "shell/layout/WorldBandFitter.h"
#include "tests/shell/tabs/ShellRig.h"

namespace shell_tests {
namespace {

using Drevikon::UI::LayoutState;
using Drevikon::UI::NavigationTabType;
using Drevikon::UI::WorldBandFitter;

TEST(WorldBandBetween, TheWorldStartsACornersHeightAboveTheTopBarsEdgeAndEndsBelowTheBottomBars) {
    using Bar = WorldBandFitter::Bar;
    // How many rows the world is drawn on beneath a cover. The expected rows are written in terms
    // of it, so the table holds if the margin changes.
    const int under = WorldBandFitter::RowsUnderCover;
    struct Case {
        const char* name;
        std::optional<Bar> top, bottom;
        // Rows from first up to but not including end, counted from the top of the screen. The
        // covers are heights, measured from their own screen edge.
        int first, end, topCover, bottomCover;
    };
    // For a bar along the top the cover ends at its bottom less the corner: 120 - 12 = 108, and
    // the world starts the margin above that. Below, 885 + 12 = 897 leaves a cover of 960 - 897 =
    // 63 rows. Fractions round toward drawing more of the world: 884.6 + 11.5 = 896.1 becomes 897.
    // A bar 4 tall with corners of 12 would end at -8, so it cuts nothing. Bars that overlap still
    // leave rows 488 to 492 between their corners.
    const Case cases[] = {
        {"no bars", std::nullopt, std::nullopt, 0, 960, 0, 0},
        {"top bar", Bar{{0, 0, 540, 120}, 12}, std::nullopt, 108 - under, 960, 108, 0},
        {"top bar at a fraction", Bar{{0, 0, 540, 70.8f}, 11.8f}, std::nullopt, 59 - under, 960, 59, 0},
        {"both bars", Bar{{0, 0, 540, 120}, 12}, Bar{{0, 885, 540, 75}, 12}, 108 - under, 897 + under, 108, 63},
        {"bottom bar at a fraction", std::nullopt, Bar{{0, 884.6f, 540, 75.4f}, 11.5f}, 0, 897 + under, 0, 63},
        {"a top bar taller than its corners' rows", Bar{{0, 0, 540, 4}, 12}, std::nullopt, 0, 960, 0, 0},
        {"bars that meet", Bar{{0, 0, 540, 500}, 12}, Bar{{0, 480, 540, 480}, 12}, 488 - under, 492 + under, 488, 468},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WorldBandFitter::Band band = WorldBandFitter::BandBetween(540, 960, c.top, c.bottom);
        // The third and fourth values are width and height, hence end less first. The width is the
        // whole screen's in each case, as bars cut rows only.
        EXPECT_EQ(band.world, (engine::RectI{0, c.first, 540, c.end - c.first}));
        EXPECT_EQ(band.topCoverRows, c.topCover);
        EXPECT_EQ(band.bottomCoverRows, c.bottomCover);
    }
}

// A cut is right only where the bar hides the full width up to the screen's edge; otherwise the
// world beside or beyond the bar would be missing.
TEST(WorldBandBetween, OnlyABarAlongTheWholeEdgeCounts) {
    EXPECT_TRUE(WorldBandFitter::AlongTopEdge({0, 0, 540, 120}, 540));
    EXPECT_FALSE(WorldBandFitter::AlongTopEdge({0, 44, 540, 120}, 540)) << "a bar below a notch's inset";
    EXPECT_FALSE(WorldBandFitter::AlongTopEdge({20, 0, 500, 120}, 540)) << "a bar narrower than the screen";
    EXPECT_TRUE(WorldBandFitter::AlongBottomEdge({0, 885, 540, 75}, 540, 960));
    // This one spans 1198 to 1271 across and ends at row 526 of 720, so it fails both on width and
    // on reaching the bottom.
    EXPECT_FALSE(WorldBandFitter::AlongBottomEdge({1198, 193, 73, 333}, 1280, 720)) << "a rail at the side";
    EXPECT_FALSE(WorldBandFitter::AlongBottomEdge({0, 800, 540, 75}, 540, 960)) << "a bar above the bottom edge";
}

class WorldBand : public ShellRig, public ::testing::WithParamInterface<ScreenSize> {
protected:
    // Null when there is no sheet or its camera is gone, so the tests assert on it before use.
    engine::Camera* worldCamera() { return sheet ? sheet->camera3DBase.lock() : nullptr; }
    // Null both when the path leads nowhere and when the object has no image.
    static engine::ui::Image* imageOf(const std::string& path) {
        engine::GameObject* object = find(path);
        return object ? object->get<engine::ui::Image>() : nullptr;
    }
    // The covers are looked up directly from the canvas by name, not through the safe area as the
    // bars are.
    static engine::ui::Image* cover(const char* name) {
        engine::GameObject* canvas = engine::SceneManager::findObject("MainCanvas");
        engine::GameObject* object = canvas ? canvas->find(name) : nullptr;
        return object ? object->get<engine::ui::Image>() : nullptr;
    }
    // The rows a sliced bar's corners take at its edge facing the world, as drawn on screen.
    static float cornerRows(const engine::ui::Image& bar, bool worldBelow) {
        const auto* rect = bar.gameObject().get<engine::ui::RectTransform>();
        const auto& sprite = bar.sprite();
        // No sprite means no corners, and a height of zero would divide by zero below.
        if (!sprite || rect->rectSize().y <= 0.0f) return 0.0f;
        // The border is scaled from layout units to screen pixels by the bar's own ratio: a border
        // of 16 on a bar 80 units tall that is drawn 60 pixels tall takes 16 * 60 / 80 = 12 rows.
        return static_cast<float>(worldBelow ? sprite->border.bottom : sprite->border.top) *
               rect->screenRect().height / rect->rectSize().y;
    }
    struct Differences {
        int count = 0;
        // Start values that the first differing row replaces in both directions. For equal images
        // they stay as they are, so a check of top or bottom means something only when count is
        // above zero.
        int top = 1 << 30, bottom = -1;
        // Differing pixels in the corner rows of the top bar, beside its rounded corners.
        int inLowerCorners = 0;
    };
    // Walks the size of the first image, so the second must be at least as large. Passing zeros
    // for the corner values makes the row range empty and leaves inLowerCorners at 0.
    static Differences differences(const engine::Image& a, const engine::Image& b, int cornerFirst, int cornerEnd,
                                   int cornerWidth) {
        Differences d;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (!(a.pixel(x, y) == b.pixel(x, y))) {
                    ++d.count;
                    d.top = std::min(d.top, y), d.bottom = std::max(d.bottom, y);
                    // Only the columns at both ends count: with a width of 540 and corners of 12
                    // these are 0 to 11 and 528 to 539.
                    if (y >= cornerFirst && y < cornerEnd && (x < cornerWidth || x >= a.width() - cornerWidth))
                        ++d.inLowerCorners;
                }
        return d;
    }
    // Draws and reads back without a step, so several frames of the same moment can be compared
    // pixel by pixel.
    engine::Image frame() {
        game->draw();
        return game->readFrame();
    }

    // The world's rows on the screen as it stands, and what the frame shows of it.
    void checkBand(const std::string& name, bool bottomBarCuts) {
        engine::ui::UISystem::ensureLayout();
        engine::Camera* camera = worldCamera();
        ASSERT_TRUE(camera);
        // An empty visibleRect stands for the whole world drawn, which on the screens checked here
        // would mean that no bar had cut it.
        ASSERT_TRUE(camera->visibleRect) << "the world under the bars is drawn";
        const engine::RectI band = *camera->visibleRect;
        const int under = WorldBandFitter::RowsUnderCover;
        engine::ui::Image* hud = imageOf(std::string("SafeAreaRoot/") + Drevikon::UI::ShellInterface::HudName);
        engine::ui::Image* bar = imageOf(std::string("SafeAreaRoot/") + Drevikon::UI::ShellScene::TabBarName);
        ASSERT_TRUE(hud && bar);
        const engine::RectF hudRect = hud->gameObject().get<engine::ui::RectTransform>()->screenRect();
        const float corner = cornerRows(*hud, true);
        // The checks below look at the corner rows; with hardly any of them they would prove
        // little.
        ASSERT_GT(corner, 4.0f);
        // Rounded down, so a row the corner only partly reaches still belongs to the world: an
        // edge at 118.4 with corners of 11.8 gives 106.6, and the world must be whole from row
        // 106.
        const int cornerFirst = static_cast<int>(std::floor(hudRect.bottom() - corner));
        // Drawn from the bar's lower edge less its corners, and the rows the outline reads.
        EXPECT_EQ(band.y, cornerFirst - under) << name << ": the bar " << describe(hudRect);
        EXPECT_EQ(band.x, 0);
        EXPECT_EQ(band.width, size.x);
        // The mirror of the top edge: the bar's top plus its corners, rounded up, then the margin.
        // Checked only when the caller says the bar cuts the world on this tab.
        if (bottomBarCuts) {
            const engine::RectF barRect = bar->gameObject().get<engine::ui::RectTransform>()->screenRect();
            EXPECT_EQ(band.bottom(), static_cast<int>(std::ceil(barRect.y + cornerRows(*bar, false))) + under)
                << name << ": the tab bar " << describe(barRect);
        }

        // Where the interface lets the world show: the frame over a world cleared to a colour
        // it never has differs from the frame drawn there.
        const engine::Image shown = frame();
        // The camera's settings are changed for the comparison frames below and must all come
        // back, as the caller goes on to check other layouts with the same camera.
        const auto kept = camera->visibleRect;
        const uint32_t mask = camera->cullingMask;
        const glm::vec4 backdrop = camera->backgroundColor;
        camera->visibleRect.reset();
        // With no layer drawn, only the backdrop is left behind the interface. An opaque pixel of
        // the interface is then the same in both frames, and a differing pixel is one where the
        // world shows through.
        camera->cullingMask = 0;
        camera->backgroundColor = {1.0f, 0.0f, 1.0f, 1.0f};
        const engine::Image probe = frame();
        // The layers and the backdrop return here, but visibleRect stays empty until later: that
        // is what makes the next frame the uncut world.
        camera->cullingMask = mask;
        camera->backgroundColor = backdrop;
        // The same moment drawn with the world whole.
        const engine::Image whole = frame();
        // As the game drew before the band: the world whole as the sheet leaves it, no covers.
        engine::ui::Image* covers[] = {cover("WorldUnderTopBarCover"), cover("WorldUnderBottomBarCover")};
        ASSERT_TRUE(covers[0] && covers[1]);
        // Taken before the covers are switched off, both to check them and to put each back in its
        // own state.
        const bool coverShown[] = {covers[0]->enabled(), covers[1]->enabled()};
        EXPECT_TRUE(coverShown[0]) << name << ": no cover under the top bar";
        EXPECT_EQ(coverShown[1], bottomBarCuts) << name << ": the cover under the bottom bar";
        for (auto* c : covers) c->setEnabled(false);
        // While the sheet is active it gives its own limit for the world; otherwise there is none.
        camera->visibleRect = sheet->isActiveAndEnabled() ? sheet->WorldRect() : std::nullopt;
        const engine::Image before = frame();
        // Ends the comparison: covers and band are again as the game had set them, so the next
        // step starts from its own state.
        for (int i = 0; i < 2; ++i) covers[i]->setEnabled(coverShown[i]);
        camera->visibleRect = kept;
        ASSERT_FALSE(shown.empty());
        // Pixels are compared at the same coordinates, so the frames must match in size.
        ASSERT_EQ(probe.width(), shown.width());

        const int cornerWidth = static_cast<int>(std::ceil(corner));
        // The corner rows run from where the world must begin to the bar's lower edge, so pixels
        // seen beside the rounding are counted apart from the rest.
        const Differences seen = differences(shown, probe, cornerFirst, static_cast<int>(hudRect.bottom()), cornerWidth);
        ASSERT_GT(seen.count, 0) << name << ": the world shows nowhere";
        // The margin rows are drawn only for the outline to read. If the world showed there, the
        // player would see rows that lack neighbours of their own.
        EXPECT_GE(seen.top, band.y + under) << name << ": the world shows in rows it is not drawn whole in";
        // The screen's own bottom edge leaves no rows unread below it.
        const int wholeEnd = band.bottom() == size.y ? size.y : band.bottom() - under;
        EXPECT_LT(seen.bottom, wholeEnd) << name << ": the world shows in rows it is not drawn whole in";
        // Catches a band or a cover that hides too much: the world must still be seen beside the
        // rounded corners.
        EXPECT_GT(seen.inLowerCorners, 0) << name << ": the bar's lower corners no longer show the world";

        // Exact equality, with no tolerance: cutting the rows may not alter a single pixel of the
        // final frame.
        const Differences fromWhole = differences(shown, whole, 0, 0, 0);
        EXPECT_EQ(fromWhole.count, 0) << name << ": pixels that differ from the world drawn whole, rows " << fromWhole.top
                                      << ".." << fromWhole.bottom;

        // What the covers change: only the bars' rims along the edges, above their corners.
        const Differences changed = differences(shown, before, 0, 0, 0);
        // No change at all is fine too, when the bars let nothing through. Otherwise the changed
        // rows must begin above the top bar's corners or belong to a screen cut at the bottom, and
        // end either above those corners or in the bottom bar's rows.
        if (changed.count > 0) {
            const bool onTop = changed.top < cornerFirst;
            EXPECT_TRUE(onTop || bottomBarCuts) << name;
            EXPECT_TRUE(changed.bottom < cornerFirst || (bottomBarCuts && changed.bottom >= band.bottom() - under))
                << name << ": rows " << changed.top << ".." << changed.bottom << " changed";
        }
        std::printf("[WorldBand] %s: world rows %d..%d of %d, %d pixels changed under the bars\n", name.c_str(), band.y,
                    band.bottom(), size.y, changed.count);
        // Both pictures come after the comparisons, whose EXPECT checks do not stop the test, so a
        // mismatch found there can still be looked at.
        ASSERT_TRUE(shown.savePng((render_tests::artifactsDir() / ("world_band_" + name + ".png")).string()));
        ASSERT_TRUE(before.savePng((render_tests::artifactsDir() / ("world_band_" + name + "_before.png")).string()));
    }
};

TEST_P(WorldBand, TheWorldIsDrawnFromTheTopBarsCornersOnAndTheFrameIsWhatTheWholeWorldGives) {
    const ScreenSize s = GetParam();
    startGame(s.width, s.height);
    // A failed ASSERT inside a helper returns only from that helper, so the test has to ask after
    // each one before it goes on.
    if (HasFatalFailure()) return;
    // A tab bar along the bottom edge (not a rail at the side) cuts the mall's world too.
    engine::GameObject* bar = find(std::string("SafeAreaRoot/") + Drevikon::UI::ShellScene::TabBarName);
    ASSERT_TRUE(bar);
    engine::ui::UISystem::ensureLayout();
    const bool barAlongBottom = WorldBandFitter::AlongBottomEdge(bar->get<engine::ui::RectTransform>()->screenRect(),
                                                                 static_cast<float>(s.width), static_cast<float>(s.height));
    // Both conditions are needed: a portrait window 800 wide is taller than wide but not under
    // 700, so it is expected to have its tab bar elsewhere.
    EXPECT_EQ(barAlongBottom, s.width < s.height && s.width < 700) << "only the phone has the bar along the bottom";
    for (const auto& [state, name] : {std::pair{LayoutState::SplitView55_45, "split"},
                                      std::pair{LayoutState::MallTycoon100, "lowered"}}) {
        SCOPED_TRACE(name);
        sheet->SetLayoutState(state, false);
        step(3);
        // On the board tab the tab bar is not what ends the world, so no cut at the bottom is
        // expected and the lower cover must be off at every size.
        checkBand(std::string(s.name) + "_board_" + name, false);
        if (HasFatalFailure()) return;
    }
    tabs->SwitchTab(NavigationTabType::Mall3D);
    step(3);
    // Here the world reaches down to the tab bar, so the cut is expected exactly where that bar
    // lies along the bottom edge.
    checkBand(std::string(s.name) + "_mall", barAlongBottom);
    if (HasFatalFailure()) return;
    // A tab without the world leaves it undrawn and the covers down.
    tabs->SwitchTab(NavigationTabType::Shop);
    step(3);
    EXPECT_FALSE(cover("WorldUnderTopBarCover")->enabled()) << "the cover stays over a screen without the world";
    EXPECT_FALSE(cover("WorldUnderBottomBarCover")->enabled());
}

INSTANTIATE_TEST_SUITE_P(EverySize, WorldBand, ::testing::ValuesIn(kEverySize),
                         [](const auto& info) { return sizeTestName(info.param); });

// Takes over WorldBand's helpers but is run with TEST_F at sizes of its own, so GetParam must not
// be called here.
class WorldBandAfterChanges : public WorldBand {
protected:
    // The safe area is set on Screen itself and not on this game. Resetting it here also covers a
    // test that an ASSERT ended early.
    void TearDown() override {
        engine::Screen::resetSafeArea();
        WorldBand::TearDown();
    }
};

TEST_F(WorldBandAfterChanges, TheBandFollowsTheBarThroughALayoutChangeANotchAndAHiddenBar) {
    startGame(540, 960);
    if (HasFatalFailure()) return;
    engine::Camera* camera = worldCamera();
    ASSERT_TRUE(camera);
    tabs->SwitchTab(NavigationTabType::Mall3D);
    step(3);
    engine::ui::Image* hud = imageOf(std::string("SafeAreaRoot/") + Drevikon::UI::ShellInterface::HudName);
    ASSERT_TRUE(hud);
    // Works out the expected first row anew at each call, by the same sum as checkBand, so after a
    // resize it gives the new bar's row and not a remembered one.
    const auto hudEdge = [&] {
        engine::ui::UISystem::ensureLayout();
        const engine::RectF r = hud->gameObject().get<engine::ui::RectTransform>()->screenRect();
        return static_cast<int>(std::floor(r.bottom() - cornerRows(*hud, true))) - WorldBandFitter::RowsUnderCover;
    };
    ASSERT_TRUE(camera->visibleRect);
    EXPECT_EQ(camera->visibleRect->y, hudEdge());
    // The first frame after a new size already has the new bar's rows.
    resize(1280, 720);
    // One step on purpose: with more, a band that arrives a frame late would pass.
    step();
    ASSERT_TRUE(camera->visibleRect);
    EXPECT_EQ(camera->visibleRect->y, hudEdge()) << "the rows of the last size after a resize";
    // At this size no bar lies along the bottom, so the world runs to the last row.
    EXPECT_EQ(camera->visibleRect->bottom(), 720);
    resize(540, 960);
    step();
    ASSERT_TRUE(camera->visibleRect);
    EXPECT_EQ(camera->visibleRect->y, hudEdge()) << "the rows of the last size after a resize";
    // Below a notch's inset the bar leaves the world above it to show: drawn whole up there.
    engine::Screen::setSafeArea({0, 44, 540, 916});
    // The area set above starts at 44 and is 916 tall, so it ends at 960: only the top is inset,
    // and the bar moves down by itself.
    step();
    engine::ui::UISystem::ensureLayout();
    // Shows that the bar really left the edge; otherwise the next check would say nothing about a
    // notch.
    EXPECT_GT(hud->gameObject().get<engine::ui::RectTransform>()->screenRect().y, 0.5f) << "the safe area was not applied";
    // No limit and a limit starting at row 0 both draw the top rows, so either is accepted.
    EXPECT_TRUE(!camera->visibleRect || camera->visibleRect->y == 0) << "the world above a bar below the notch is not drawn";
    EXPECT_FALSE(cover("WorldUnderTopBarCover")->enabled());
    engine::Screen::resetSafeArea();
    // The cut must also come back once the bar lies along the edge again, not only go away.
    step();
    ASSERT_TRUE(camera->visibleRect);
    EXPECT_EQ(camera->visibleRect->y, hudEdge());
    // A hidden or fading bar shows the world under it.
    hud->gameObject().setActive(false);
    step();
    EXPECT_TRUE(!camera->visibleRect || camera->visibleRect->y == 0) << "the world under a hidden bar is not drawn";
    // Shown again before the fade is added, so the next check fails for the half-transparent bar
    // alone and not for a hidden one.
    hud->gameObject().setActive(true);
    auto& fade = hud->gameObject().add<engine::ui::CanvasGroup>(0.5f);
    step();
    EXPECT_TRUE(!camera->visibleRect || camera->visibleRect->y == 0) << "the world under a fading bar is not drawn";
    // The group stays on the bar at full alpha: what counts is whether the bar is opaque, not
    // whether it has a group.
    fade.setAlpha(1.0f);
    step();
    ASSERT_TRUE(camera->visibleRect);
    EXPECT_EQ(camera->visibleRect->y, hudEdge());
}

}  // namespace
}  // namespace shell_tests
