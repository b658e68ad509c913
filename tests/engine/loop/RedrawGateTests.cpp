/*
 * Checks the gate that compares a frame's fingerprint with the last drawn one, so an unchanged
 * picture is skipped unless a redraw was requested.
 */
#include <gtest/gtest.h>

#include "engine/loop/RedrawGate.h"

using engine::RedrawGate;

TEST(RedrawGate, DrawsTheFirstFrameAndThenOnlyWhatChanged) {
    RedrawGate gate;
    EXPECT_TRUE(gate.wants(7)) << "nothing was shown yet";
    gate.drawn(7);
    EXPECT_FALSE(gate.wants(7));
    gate.skipped();
    EXPECT_TRUE(gate.wants(8));
    gate.drawn(8);
    EXPECT_FALSE(gate.wants(8));
    EXPECT_TRUE(gate.wants(7)) << "back to an earlier picture is a change too";
    // Only drawn() and skipped() move the counters; the calls to wants() leave them alone.
    EXPECT_EQ(gate.drawnFrames(), 2);
    EXPECT_EQ(gate.skippedFrames(), 1);
}

TEST(RedrawGate, AnInvalidatedFrameIsDrawnOnceWhateverItsFingerprint) {
    RedrawGate gate;
    gate.drawn(7);
    gate.invalidate();
    EXPECT_TRUE(gate.wants(7));
    EXPECT_TRUE(gate.wants(7)) << "asking does not use the request up";
    gate.drawn(7);
    EXPECT_FALSE(gate.wants(7)) << "drawing does";
}
