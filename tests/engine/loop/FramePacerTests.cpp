#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/loop/FramePacer.h"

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
    EXPECT_GE(FramePacer::Clock::now() - start, milliseconds(29));
}

TEST(FramePacer, ANonsenseRateFallsBackToSixtyFramesASecond) {
    for (double rate : {0.0, -5.0})
        EXPECT_EQ(FramePacer(rate).interval(), FramePacer(60.0).interval()) << rate;
}

}  // namespace
