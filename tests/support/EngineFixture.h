#pragma once
// A test fixture with the engine on a stepped clock: a fresh ManualClock and no global state
// (tests/support/Globals.h: no scenes, pending tasks, container bindings, ...). step and
// runFor drive whole frames.
// Scene objects and started tasks still alive when a test ends are destroyed in TearDown,
// after the test body's locals: whatever their hooks and destructors touch must be a
// fixture member, not a local of the test body.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "engine/tasks/Task.h"
#include "engine/tasks/Tasks.h"
#include "engine/time/Clock.h"
#include "tests/support/Globals.h"

namespace testing_support {

// How long a test waits for work on other threads (the board's start-up, loading) on a
// machine however loaded, before it gives up.
inline constexpr std::chrono::milliseconds kWaitTimeout{30'000};

// Runs frame() until done() holds, yielding to other threads between frames so work on the
// worker pool gets its turn. False when `timeout` of real time ran out first. The number of
// frames is not bounded: how many a worker needs depends on the machine's load.
bool stepFramesUntil(const std::function<bool()>& done, const std::function<void()>& frame,
                     std::chrono::milliseconds timeout = kWaitTimeout);

// One frame of the engine after advancing the clock.
void stepFrame(engine::ManualClock& clock, double secondsPerFrame = 1.0 / 60);

class EngineFixture : public FreshGlobals {
protected:
    void SetUp() override;
    void TearDown() override;

    // Advances the clock and runs one frame, `frames` times.
    void step(int frames = 1, double secondsPerFrame = 1.0 / 60);
    // Runs frames of secondsPerFrame until at least `seconds` have passed.
    void runFor(double seconds, double secondsPerFrame = 1.0 / 60);
    // Runs frames until done() holds (see stepFramesUntil).
    bool stepUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = kWaitTimeout);
    // Starts the task and runs frames until it gives its result (nothing when it never does in time).
    template <class T>
    std::optional<T> awaitTask(engine::Task<T> task, std::chrono::milliseconds timeout = kWaitTimeout) {
        std::optional<T> out;
        engine::Tasks::run([](engine::Task<T> t, std::optional<T>& o) -> engine::Task<> { o = co_await std::move(t); }(std::move(task), out));
        stepUntil([&] { return out.has_value(); }, timeout);
        return out;
    }
    // The task's result; a failed expectation (and a default value) when it never finishes in time.
    template <class T>
    T await(engine::Task<T> task) {
        auto out = awaitTask(std::move(task));
        EXPECT_TRUE(out.has_value()) << "the call never finished";
        return out ? std::move(*out) : T{};
    }

    std::shared_ptr<engine::ManualClock> clock;
};

// The same resets, for tests that cannot derive from the fixture.
void resetEngine(const std::shared_ptr<engine::ManualClock>& clock);

}  // namespace testing_support
