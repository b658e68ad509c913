#pragma once
// The frame clock: scaled and unscaled step of the current frame, read by everyone on the
// main loop. The frame loop calls beginFrame once per frame.
//
// Frame steps are cut at maximumDeltaTime so that a stall does not teleport animations and
// tweens. Countdowns of real time read the real step instead, which is never cut: after a
// 60 s stall they have moved 60 s.
#include <cstdint>
#include <memory>

#include "engine/time/Clock.h"

namespace engine {

class Time {
public:
    // Scaled step of this frame (seconds); 0 while the time scale is 0.
    static float deltaTime();
    // Real step of this frame, unaffected by the time scale.
    static float unscaledDeltaTime();
    // Seconds of scaled and unscaled time since the clock was installed.
    static double time();
    static double unscaledTime();
    // Real step of this frame and real seconds since the clock was installed, from the
    // clock's monotonic reading: never cut, never scaled, never negative.
    static double realDeltaTime();
    static double realTime();
    static int64_t frameCount();

    static float timeScale();
    static void setTimeScale(float scale);

    // A single step longer than this is cut to it (a stall does not teleport timers).
    static float maximumDeltaTime();
    static void setMaximumDeltaTime(float seconds);

    // Unix time of the installed clock.
    static int64_t utcUnixMilliseconds();
    static int64_t utcUnixSeconds();

    static IClock& clock();
    // Installs a clock and resets the frame counters. Null installs the system clock.
    static void setClock(std::shared_ptr<IClock> clock);

    static void beginFrame();
};

}  // namespace engine
