#pragma once
// A test fixture with the engine on a stepped clock: a fresh ManualClock, no scenes, no
// pending tasks or queued main-thread actions. step and runFor drive whole frames.
// Scene objects and started tasks still alive when a test ends are destroyed in TearDown,
// after the test body's locals: whatever their hooks and destructors touch must be a
// fixture member, not a local of the test body.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

#include "engine/time/Clock.h"

namespace testing_support {

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Advances the clock and runs one frame, `frames` times.
    void step(int frames = 1, double secondsPerFrame = 1.0 / 60);
    // Runs frames of secondsPerFrame until at least `seconds` have passed.
    void runFor(double seconds, double secondsPerFrame = 1.0 / 60);
    // Runs frames until done() holds, yielding to other threads between frames (for work
    // on the worker pool). False when maxFrames ran out first.
    bool stepUntil(const std::function<bool()>& done, int maxFrames = 5000);
    // The same with a wall-clock time-out, for waits on work of other threads that a loaded
    // machine may slow down by any number of frames.
    bool stepUntilWithin(const std::function<bool()>& done, std::chrono::milliseconds timeout);

    std::shared_ptr<engine::ManualClock> clock;
};

// The same resets, for tests that cannot derive from the fixture.
void resetEngine(const std::shared_ptr<engine::ManualClock>& clock);

}  // namespace testing_support
