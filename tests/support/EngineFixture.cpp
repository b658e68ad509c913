/*
 * Gives each test a new manual clock on a freshly reset engine and moves time on frame by frame.
 * Every frame goes through stepFrame, which advances the clock before the tick, so the tick
 * already sees the new time. Waiting for other threads is bounded by real time instead, because
 * the manual clock moves only when a frame is stepped.
 */
#include "tests/support/EngineFixture.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/loop/FrameLoop.h"
#include "engine/time/Time.h"
#include "tests/support/Globals.h"

namespace testing_support {

void resetEngine(const std::shared_ptr<engine::ManualClock>& clock) {
    resetGlobals();
    engine::Time::setClock(clock);
}

void EngineFixture::SetUp() {
    clock = std::make_shared<engine::ManualClock>();
    resetEngine(clock);
}

void EngineFixture::TearDown() { FreshGlobals::TearDown(); }

bool stepFramesUntil(const std::function<bool()>& done, const std::function<void()>& frame,
                     std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        // Asked once more at the deadline, since another thread may have finished after the loop's
        // own check.
        if (std::chrono::steady_clock::now() >= deadline) return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        frame();
    }
    return true;
}

void stepFrame(engine::ManualClock& clock, double secondsPerFrame) {
    clock.advance(secondsPerFrame);
    engine::FrameLoop::tick();
}

void EngineFixture::step(int frames, double secondsPerFrame) {
    for (int i = 0; i < frames; ++i) stepFrame(*clock, secondsPerFrame);
}

void EngineFixture::runFor(double seconds, double secondsPerFrame) {
    // The small slack keeps 0.5 s at 1/60 s from taking a 31st frame.
    int frames = static_cast<int>(std::ceil(seconds / secondsPerFrame - 1e-9));
    step(frames, secondsPerFrame);
}

bool EngineFixture::stepUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    return stepFramesUntil(done, [this] { step(); }, timeout);
}

}  // namespace testing_support
