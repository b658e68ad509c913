// The board as the executable draws it: once it has settled, an idle board draws no new frame,
// and the frame it keeps showing is what drawing it again from scratch gives.
#include <algorithm>
#include <chrono>

#include "board/messages/StartChargingMessage.h"
#include "tests/board/e2e/BoardPlayRig.h"

namespace e2e_tests {
namespace {

using Clock = std::chrono::steady_clock;

// Pixels in which two pictures of the same size differ.
int differingPixels(const engine::Image& a, const engine::Image& b) {
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) differing += a.pixel(x, y) == b.pixel(x, y) ? 0 : 1;
    return differing;
}

TEST_F(BoardPlay, AnIdleBoardDrawsNoNewFramesOnceSettledAndATapDrawsAgain) {
    startGame();
    ASSERT_FALSE(HasFatalFailure());
    const auto frame = [&] {
        step();
        return game->drawIfChanged();
    };
    // A generator charging at the start draws its ring's visible steps until it is full: the
    // game's clock runs a tenth of a second a frame until six seconds in a row went undrawn
    // (a wall-clock time-out, not a number of frames).
    int undrawn = 0;
    const auto until = Clock::now() + std::chrono::seconds(150);
    while (undrawn < 60 && Clock::now() < until) {
        step(1, 0.1);
        undrawn = game->drawIfChanged() ? 0 : undrawn + 1;
    }
    ASSERT_EQ(undrawn, 60) << "the idle board never stopped drawing";
    // Ten seconds of the idle board: the hint that now and then shows a pair to merge is
    // drawn while it moves, and nothing else is.
    int drawn = 0, still = 0, longestStill = 0;
    for (int i = 0; i < 600; ++i) {
        const bool drew = frame();
        drawn += drew ? 1 : 0;
        still = drew ? 0 : still + 1;
        longestStill = std::max(longestStill, still);
    }
    EXPECT_LT(drawn, 300) << "ten seconds of an idle board";
    EXPECT_GE(longestStill, 120) << "two seconds in a row of an idle board were drawn";
    // The picture kept on screen after skipped frames.
    const auto stillBy = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < stillBy && (frame() || frame())) {
    }

    const engine::Image shown = game->readFrame();
    const engine::Image redrawn = render();
    ASSERT_FALSE(shown.empty());
    ASSERT_EQ(shown.width(), redrawn.width());
    ASSERT_EQ(shown.height(), redrawn.height());
    EXPECT_EQ(differingPixels(shown, redrawn), 0) << "the frame kept on screen is not what a full redraw shows";
    ASSERT_TRUE(shown.savePng((render_tests::artifactsDir() / "idle_board_540x960.png").string()));

    // The energy clock counts down by real time: the frame of each new second is drawn, and
    // what it shows is the new second.
    auto* energy = engine::SceneManager::findObjectOfType<Game::HUD::EnergyComponent>();
    ASSERT_TRUE(energy && energy->TimerLabel());
    Game::Messages::StartChargingMessage charging;
    charging.RemainingTime = 20;
    DiContainer::Get<Blendora::Core::Messages::IMessageBus>()->Fire(charging);
    frame();
    const std::string first = energy->TimerLabel()->text();
    long before = game->drawnFrames();
    std::string ticked;
    const auto tickBy = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < tickBy && (ticked = energy->TimerLabel()->text()) == first) frame();
    ASSERT_NE(ticked, first) << "the timer never ticked";
    EXPECT_GT(game->drawnFrames(), before) << "the timer went from " << first << " to " << ticked << " unseen";
    const engine::Image tick = game->readFrame();
    const engine::Image tickRedrawn = render();
    ASSERT_EQ(tick.height(), tickRedrawn.height());
    EXPECT_EQ(differingPixels(tick, tickRedrawn), 0) << "the frame shown after the tick is not the new second";
    ASSERT_TRUE(tick.savePng((render_tests::artifactsDir() / "idle_board_timer_540x960.png").string()));

    // A finger through the game's own input road: drawn.
    const auto generator = chargedGenerator();
    ASSERT_TRUE(generator);
    const glm::vec2 at = centreOf(*generator);
    game->handle(engine::InputEvent::pointerDown(0, at.x, at.y));
    EXPECT_TRUE(frame()) << "a press was not followed by a drawn frame";
}

}  // namespace
}  // namespace e2e_tests
