/*
 * Pins the sizing of the walking grid and the comparison that tells whether a layout already fits.
 * ForRevealedArea turns an area, given as centre and half size, into cell counts, a cell size and
 * a centre; Matches then compares such a fit with the layout last applied. The tests call both
 * directly, with no scene or pathfinder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "mall/navigation/MallNavGraphFit.h"

using Drevikon::Mall::MallBounds;
using Drevikon::Mall::Navigation::MallNavGraphFit;

TEST(MallNavGraphFit, CellsCoverTheRevealedAreaAndItsMarginUpToTheLimit) {
    struct Case {
        glm::vec3 center, size;
        float nodeSize, margin, graphY;
        int maxNodes;
        int width, depth;
        float cell;
    };
    const Case cases[] = {
        {{0.f, 0.f, 0.f}, {20.f, 4.f, 20.f}, 0.5f, 2.f, 0.f, 512, 48, 48, 0.5f},    // one zone
        {{190.f, 0.f, 0.f}, {400.f, 4.f, 20.f}, 0.5f, 2.f, 0.f, 512, 512, 48, 0.5f}, // clamped along x
        {{0.f, 0.f, 0.f}, {21.f, 4.f, 20.2f}, 0.5f, 2.f, 0.f, 512, 50, 49, 0.5f},  // part cells round up
        {{0.f, 0.f, 0.f}, {6.f, 0.f, 6.f}, 0.01f, 2.f, 0.f, 512, 200, 200, 0.05f},  // cell at least 0.05
        {{0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}, 0.5f, 2.f, 0.f, 512, 8, 8, 0.5f},        // the margin alone
        {{0.f, 0.f, 0.f}, {1e30f, 0.f, 20.f}, 0.5f, 2.f, 0.f, 512, 512, 48, 0.5f},  // huge: no overflow
        {{0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}, 0.5f, -10.f, 0.f, 512, 1, 1, 0.5f},      // never below one cell
    };
    for (const Case& c : cases) {
        // The table lists full sizes while MallBounds takes half sizes. The count is the size plus
        // the margin on both sides, over the cell: (20 + 2 x 2) / 0.5 = 48, and 20.2 gives 48.4,
        // so 49.
        const MallBounds revealed{c.center, c.size * 0.5f};
        const auto fit = MallNavGraphFit::ForRevealedArea(revealed, c.nodeSize, c.margin, c.graphY, c.maxNodes);
        EXPECT_EQ(fit.width, c.width) << c.size.x;
        EXPECT_EQ(fit.depth, c.depth) << c.size.z;
        EXPECT_FLOAT_EQ(fit.nodeSize, c.cell);
    }
}

TEST(MallNavGraphFit, CentresOnTheAreaAtTheGridHeight) {
    const MallBounds revealed{{12.f, 3.f, -8.f}, {10.f, 2.f, 10.f}};
    const auto fit = MallNavGraphFit::ForRevealedArea(revealed, 0.5f, 2.f, 0.25f, 512);
    // The area's own height, 3, is dropped for the given grid height.
    EXPECT_EQ(fit.center, glm::vec3(12.f, 0.25f, -8.f));
}

TEST(MallNavGraphFit, MatchesTheLastFitWithinAHundredthOfAUnit) {
    const MallBounds revealed{{0.f, 0.f, 0.f}, {10.f, 2.f, 10.f}};
    const auto fit = MallNavGraphFit::ForRevealedArea(revealed, 0.5f, 2.f, 0.f, 512);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(fit.Matches(48, 48, {0.f, 0.f, 0.f}));
    EXPECT_TRUE(fit.Matches(48, 48, {0.009f, 0.f, 0.f}));
    EXPECT_FALSE(fit.Matches(48, 48, {0.011f, 0.f, 0.f}));
    EXPECT_FALSE(fit.Matches(48, 47, {0.f, 0.f, 0.f}));
    // Ordered comparisons with NaN are false, so a NaN centre can't count as near.
    EXPECT_FALSE(fit.Matches(48, 48, {nan, nan, nan})) << "before the first fit";
    EXPECT_FALSE(fit.Matches(-1, -1, {0.f, 0.f, 0.f}));
}
