// The game's frames as the executable draws them: a frame that would show nothing new is not
// drawn, and whatever changes the picture (a finger, another tab) is.
#include <chrono>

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

}  // namespace
}  // namespace shell_tests
