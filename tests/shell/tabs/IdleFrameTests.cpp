// The game's frames as the executable draws them: a frame that would show nothing new is not
// drawn, and whatever changes the picture (a finger, another tab) is.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "engine/render3d/Camera.h"
#include "engine/ui/widgets/Image.h"
#include "orders/queue/CustomerOrderQueue3DController.h"
#include "tests/shell/tabs/ShellRig.h"

namespace shell_tests {
namespace {

using Drevikon::UI::LayoutState;
using Drevikon::UI::NavigationTabType;
using Clock = std::chrono::steady_clock;

class IdleFrames : public ShellRig {
protected:
    // One frame as the executable's loop runs it: the engine's step, then a draw only when
    // the frame would show something new. True when it drew.
    bool frame() {
        step();
        return game->drawIfChanged();
    }
    // Frames until `inRow` of them in a row were not drawn; false at the wall-clock time-out.
    bool settleIdle(int inRow = 30, std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
        const auto until = Clock::now() + timeout;
        int skipped = 0;
        while (Clock::now() < until) {
            skipped = frame() ? 0 : skipped + 1;
            if (skipped >= inRow) return true;
        }
        return false;
    }
    // Frames drawn out of the next `frames`.
    int drawnOf(int frames) {
        int drawn = 0;
        for (int i = 0; i < frames; ++i) drawn += frame() ? 1 : 0;
        return drawn;
    }
    // Pixels in which two frames of the same size differ.
    static int differingPixels(const engine::Image& a, const engine::Image& b) {
        int differing = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (!(a.pixel(x, y) == b.pixel(x, y))) ++differing;
        return differing;
    }
    engine::Camera* worldCamera() { return sheet ? sheet->camera3DBase.lock() : nullptr; }
    // The frame as drawn now beside the same moment drawn with the world whole.
    void expectTheClippedWorldIsAFullRedraw(const std::string& name) {
        engine::Camera* camera = worldCamera();
        ASSERT_TRUE(camera && camera->visibleRect) << name << ": the world is drawn whole";
        game->draw();
        const engine::Image clipped = game->readFrame();
        const auto kept = camera->visibleRect;
        camera->visibleRect.reset();
        game->draw();
        const engine::Image whole = game->readFrame();
        camera->visibleRect = kept;
        ASSERT_FALSE(clipped.empty());
        ASSERT_EQ(clipped.width(), whole.width());
        ASSERT_EQ(clipped.height(), whole.height());
        int left = clipped.width(), top = clipped.height(), right = -1, bottom = -1;
        for (int y = 0; y < clipped.height(); ++y)
            for (int x = 0; x < clipped.width(); ++x)
                if (!(clipped.pixel(x, y) == whole.pixel(x, y))) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        EXPECT_EQ(differingPixels(clipped, whole), 0)
            << name << ": pixels that differ from the world drawn whole, within x " << left << ".." << right << ", y "
            << top << ".." << bottom;
        ASSERT_TRUE(clipped.savePng((render_tests::artifactsDir() / (name + ".png")).string()));
    }
    // What the screen shows now must be what drawing the frame again from scratch gives.
    void expectShownIsAFullRedraw(const std::string& name) {
        const engine::Image shown = game->readFrame();
        ASSERT_FALSE(shown.empty());
        game->draw();
        const engine::Image redrawn = game->readFrame();
        ASSERT_EQ(shown.width(), redrawn.width());
        ASSERT_EQ(shown.height(), redrawn.height());
        int differing = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (!(shown.pixel(x, y) == redrawn.pixel(x, y))) ++differing;
        EXPECT_EQ(differing, 0) << name << ": pixels that differ from a full redraw";
        ASSERT_TRUE(shown.savePng((render_tests::artifactsDir() / (name + ".png")).string()));
    }
};

TEST_F(IdleFrames, AStillScreenDrawsNoNewFramesAndTheFrameShownIsAFullRedraw) {
    startGame(540, 960);
    if (HasFatalFailure()) return;
    // The shop tab holds still (the board tab has customers idling and a ready order's glow).
    tabs->SwitchTab(NavigationTabType::Shop);
    ASSERT_TRUE(settleIdle()) << "the still screen never stopped drawing";
    EXPECT_EQ(drawnOf(120), 0) << "two seconds of a still screen";
    EXPECT_GE(game->skippedFrames(), 150);
    expectShownIsAFullRedraw("idle_shop_tab_540x960");
}

TEST_F(IdleFrames, AFingerAndAnotherTabEachDrawAndTheDrawnFrameIsWhole) {
    startGame(540, 960);
    if (HasFatalFailure()) return;
    tabs->SwitchTab(NavigationTabType::Shop);
    ASSERT_TRUE(settleIdle());

    // A finger on the screen, through the game's own input road: the next frame is drawn.
    game->handle(engine::InputEvent::pointerMove(engine::kMousePointerId, 5, 5));
    EXPECT_TRUE(frame()) << "a pointer event was not followed by a drawn frame";
    ASSERT_TRUE(settleIdle());

    // Another tab with no input at all (a switch from code): drawn.
    const long drawnBefore = game->drawnFrames();
    tabs->SwitchTab(NavigationTabType::Board);
    frame();
    EXPECT_GT(game->drawnFrames(), drawnBefore) << "the tab switch was not drawn";
    for (int i = 0; i < 10; ++i) frame();
    expectShownIsAFullRedraw("idle_after_tab_switch_540x960");
}

TEST_F(IdleFrames, OnTheBoardTabOnlyWhatMovesIsDrawnAgainAndEachSuchFrameIsAFullRedraw) {
    startGame(540, 960);
    if (HasFatalFailure()) return;
    tabs->SwitchTab(NavigationTabType::Board);
    // The customers idle in the queue's picture and the world moves only above the sheet:
    // those frames are drawn only where they changed.
    for (const auto& [state, name] : {std::pair{LayoutState::SplitView55_45, "idle_board_partial_split_540x960"},
                                      std::pair{LayoutState::FullBoard90, "idle_board_partial_full_540x960"}}) {
        SCOPED_TRACE(name);
        sheet->SetLayoutState(state, false);
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            const long before = game->partialFrames();
            const auto until = Clock::now() + std::chrono::seconds(60);
            while (game->partialFrames() < before + 5 && Clock::now() < until) frame();
            ASSERT_GE(game->partialFrames(), before + 5) << "no frame was drawn in part within a minute";
            expectShownIsAFullRedraw(name);
        }
    }
}

TEST(WorldRectAboveSheet, TheWorldEndsJustUnderTheSheetsTopEdgeAndInsideTheScreen) {
    using Drevikon::UI::ScreenLayoutManager;
    struct Case {
        float sheetTop;
        int rows;
    };
    const int under = ScreenLayoutManager::WorldRowsUnderSheet;
    const Case cases[] = {{310.0f, 310 + under}, {310.2f, 311 + under}, {736.0f, 736 + under},
                          {950.0f, 960},         {0.0f, under},         {-40.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sheetTop);
        const engine::RectI rect = ScreenLayoutManager::WorldRectAboveSheet(540, 960, c.sheetTop);
        EXPECT_EQ(rect, (engine::RectI{0, 0, 540, c.rows}));
    }
}

TEST_F(IdleFrames, TheWorldIsDrawnOnlyAboveASheetAtRestAndTheFrameIsWhatTheWholeWorldGives) {
    startGame(540, 960);
    if (HasFatalFailure()) return;
    engine::Camera* camera = worldCamera();
    ASSERT_TRUE(camera);
    struct Case {
        LayoutState state;
        const char* name;
    };
    // The two states in which the world shows above the sheet.
    for (const Case& c : {Case{LayoutState::SplitView55_45, "world_above_split_sheet_540x960"},
                          Case{LayoutState::MallTycoon100, "world_above_lowered_sheet_540x960"}}) {
        SCOPED_TRACE(c.name);
        sheet->SetLayoutState(c.state, false);
        step(3);
        ASSERT_TRUE(camera->visibleRect);
        auto* sheetRect = sheet->bottomSheetRoot.lock();
        ASSERT_TRUE(sheetRect);
        const float top = sheetRect->screenRect().y;
        EXPECT_EQ(camera->visibleRect->bottom(),
                  static_cast<int>(std::ceil(top)) + Drevikon::UI::ScreenLayoutManager::WorldRowsUnderSheet);
        EXPECT_EQ(camera->visibleRect->width, 540);
        expectTheClippedWorldIsAFullRedraw(c.name);
    }
    // A moving sheet shows the world whole wherever it passes.
    sheet->SetLayoutState(LayoutState::SplitView55_45, true);
    step();
    ASSERT_TRUE(sheet->IsAnimating());
    EXPECT_FALSE(camera->visibleRect) << "the world was clipped under a moving sheet";
    ASSERT_TRUE(stepUntil([&] { return !sheet->IsAnimating(); }, kStateTimeout));
    step();
    EXPECT_TRUE(camera->visibleRect);
    // The mall tab shows its world between the bars, not cut by the sheet.
    tabs->SwitchTab(NavigationTabType::Mall3D);
    step(2);
    ASSERT_TRUE(camera->visibleRect);
    EXPECT_EQ(camera->visibleRect->width, 540);
    EXPECT_GT(camera->visibleRect->bottom(), 751) << "the mall tab's world is cut by the sheet";
    tabs->SwitchTab(NavigationTabType::Board);
    step(2);
    EXPECT_TRUE(camera->visibleRect);
}

TEST_F(IdleFrames, AWideWindowsSheetBesideTheWorldLeavesTheWorldWhole) {
    startGame(1280, 720);
    if (HasFatalFailure()) return;
    engine::Camera* camera = worldCamera();
    ASSERT_TRUE(camera);
    for (LayoutState state : {LayoutState::SplitView55_45, LayoutState::MallTycoon100}) {
        SCOPED_TRACE(static_cast<int>(state));
        sheet->SetLayoutState(state, false);
        step(3);
        // Only the bar along the top edge cuts it: the sheet beside it cuts nothing.
        ASSERT_TRUE(camera->visibleRect);
        EXPECT_EQ(camera->visibleRect->x, 0);
        EXPECT_EQ(camera->visibleRect->width, 1280) << "the world beside the sheet is clipped";
        EXPECT_EQ(camera->visibleRect->bottom(), 720) << "the world beside the sheet is clipped";
        auto* cover = sheet->worldCover.lock();
        ASSERT_TRUE(cover);
        EXPECT_FALSE(cover->enabled()) << "the world beside the sheet is covered";
    }
}

TEST_F(IdleFrames, TheQueueCameraRunsOnlyWhileItsPictureIsShown) {
    startGame(540, 960);
    if (HasFatalFailure()) return;
    using Drevikon::Orders::CustomerOrderQueue3DController;
    const auto queueCameraRuns = [] {
        auto* queue = CustomerOrderQueue3DController::Instance();
        engine::Camera* camera = queue ? queue->queueCamera.lock() : nullptr;
        if (!camera) return false;
        for (const engine::Camera* running : engine::Camera::allByDepth())
            if (running == camera) return true;
        return false;
    };
    ASSERT_TRUE(stepUntil(queueCameraRuns, kStateTimeout)) << "the queue under the cards is never drawn";
    struct Case {
        NavigationTabType tab;
        bool runs;
    };
    for (const Case& c : {Case{NavigationTabType::Mall3D, false}, Case{NavigationTabType::Shop, false},
                          Case{NavigationTabType::Orders, false}, Case{NavigationTabType::Board, true}}) {
        SCOPED_TRACE(static_cast<int>(c.tab));
        tabs->SwitchTab(c.tab);
        step(2);
        EXPECT_EQ(queueCameraRuns(), c.runs);
    }
}

}  // namespace
}  // namespace shell_tests
