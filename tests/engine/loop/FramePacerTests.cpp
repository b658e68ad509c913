/*
 * Tests the pacing of frames against the real clock: how long a wait lasts, what happens after a
 * late frame, how a wait is cut short and how a new rate takes over. A second class picks the rate
 * from the time since the last input. Upper bounds appear only where a wait must end early, and
 * they stay well below the half-second interval used there.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/loop/FramePacer.h"
#include "engine/loop/IdleFrameRate.h"

namespace {

using engine::FramePacer;
using std::chrono::milliseconds;

// Only lower bounds are checked: a loaded machine may make any frame late, never early.
TEST(FramePacer, EmptyFramesTakeAnIntervalEach) {
    FramePacer pacer(100.0);
    EXPECT_EQ(pacer.interval(), std::chrono::duration_cast<FramePacer::Clock::duration>(milliseconds(10)));
    const auto start = FramePacer::Clock::now();
    for (int i = 0; i < 10; ++i) pacer.waitForNextFrame();
    EXPECT_GE(FramePacer::Clock::now() - start, milliseconds(100));
}

TEST(FramePacer, ALateFrameIsNotFollowedByABurstOfCatchUpFrames) {
    FramePacer pacer(100.0);
    std::this_thread::sleep_for(milliseconds(60));  // six intervals late
    pacer.waitForNextFrame();                        // late: no wait
    const auto start = FramePacer::Clock::now();
    for (int i = 0; i < 3; ++i) pacer.waitForNextFrame();
    // Three intervals of 10 ms with 1 ms of slack. If the missed frames were made up for, these
    // waits would return at once.
    EXPECT_GE(FramePacer::Clock::now() - start, milliseconds(29));
}

TEST(FramePacer, ANonsenseRateFallsBackToSixtyFramesASecond) {
    // Neither zero nor a negative rate gives a usable interval, so both must match the one for 60.
    for (double rate : {0.0, -5.0})
        EXPECT_EQ(FramePacer(rate).interval(), FramePacer(60.0).interval()) << rate;
}

TEST(FramePacer, AWaitEndsOnceWokenAndTheNextFrameTakesAWholeInterval) {
    FramePacer pacer(2.0);  // half a second a frame
    int asked = 0;
    const auto start = FramePacer::Clock::now();
    // The predicate is asked repeatedly during the wait and says yes on the third call, which ends
    // the wait long before the 500 ms are over.
    pacer.waitForNextFrame([&] { return ++asked >= 3; });
    EXPECT_LT(FramePacer::Clock::now() - start, milliseconds(400)) << "the wait did not end when woken";
    EXPECT_GE(asked, 3);
    // Not woken: the frame after a woken one comes one interval later.
    const auto next = FramePacer::Clock::now();
    pacer.waitForNextFrame([] { return false; });
    // The interval counts from the woken frame, so nearly the full 500 ms must pass; 10 ms are
    // slack.
    EXPECT_GE(FramePacer::Clock::now() - next, milliseconds(490));
}

TEST(FramePacer, ANewRateTakesEffectAtTheFrameAlreadyDue) {
    FramePacer pacer(2.0);
    pacer.setRate(100.0);
    EXPECT_EQ(pacer.interval(), std::chrono::duration_cast<FramePacer::Clock::duration>(milliseconds(10)));
    const auto start = FramePacer::Clock::now();
    // The frame due half a second after construction is pulled forward by the new rate.
    pacer.waitForNextFrame();
    EXPECT_LT(FramePacer::Clock::now() - start, milliseconds(400)) << "the half-second frame was still waited for";
    // And back to a slower pace: each frame then takes the new interval.
    pacer.setRate(20.0);
    const auto slow = FramePacer::Clock::now();
    for (int i = 0; i < 3; ++i) pacer.waitForNextFrame([] { return false; });
    // Three frames of 50 ms make 150, less 10 ms of slack.
    EXPECT_GE(FramePacer::Clock::now() - slow, milliseconds(140));
}

TEST(IdleFrameRate, TheLoopSlowsOnlyOnceThePlayerHasBeenIdleForAWhile) {
    struct Case {
        double secondsSinceInput;
        double rate;
    };
    // 2.99 and 3.0 pin the edge: at exactly three seconds the slow rate already applies.
    const Case cases[] = {{0.0, 60.0}, {1.0, 60.0}, {2.99, 60.0}, {3.0, 20.0}, {60.0, 20.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secondsSinceInput);
        EXPECT_EQ(engine::IdleFrameRate::rateFor(c.secondsSinceInput), c.rate);
    }
}

}  // namespace
