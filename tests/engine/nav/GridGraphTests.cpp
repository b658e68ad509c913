/*
 * Exercises the grid's life cycle: a layout is set, a scan turns it into nodes at once or in
 * steps, and queued boxes then mark nodes unwalkable. The layout asked for and the layout last
 * scanned are separate, and node queries answer from the scanned one. Several tests therefore
 * change the layout and look at the grid before the next scan has finished. The rest check size
 * limits, box coverage and the search for the nearest walkable node.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/nav/GridGraph.h"
#include "tests/engine/nav/NavFixtures.h"

using namespace engine;
using nav_fixtures::cell;
using nav_fixtures::drawGrid;

namespace {

// Loops over the scanned layout because the requested one may already differ in size while a scan
// is due.
int unwalkableCount(const GridGraph& g) {
    int n = 0;
    for (int z = 0; z < g.scannedLayout().depth; ++z)
        for (int x = 0; x < g.scannedLayout().width; ++x) n += g.walkable(x, z) ? 0 : 1;
    return n;
}

}  // namespace

TEST(GridGraph, ScanLaysNodesAtCellCentresAroundTheCentre) {
    GridGraph g;
    g.setCenter({10.f, 0.f, -4.f});
    g.setDimensions(48, 48, 0.5f);
    EXPECT_EQ(g.nodeCount(), 0) << "the layout takes effect at the scan";
    g.scan();
    EXPECT_EQ(g.nodeCount(), 48 * 48);
    EXPECT_EQ(unwalkableCount(g), 0);
    const glm::vec3 first = g.node(0, 0).position;
    // 48 cells of 0.5 span 24 units, 12 to either side of the centre. The first node sits half a
    // cell inside the edge, at x = -1.75.
    EXPECT_FLOAT_EQ(first.x, 10.f - 12.f + 0.25f);
    EXPECT_FLOAT_EQ(first.z, -4.f - 12.f + 0.25f);
    const glm::vec3 last = g.node(47, 47).position;
    EXPECT_FLOAT_EQ(last.x, 10.f + 12.f - 0.25f);
    EXPECT_FLOAT_EQ(last.z, -4.f + 12.f - 0.25f);
}

TEST(GridGraph, SizesAreKeptWithinOneCellAndTheLimitASide) {
    struct Case {
        int width, depth;
        float nodeSize;
        int expectedWidth, expectedDepth;
        float expectedSize;
    };
    // Sizes out of range are pulled to the nearest limit, while a NaN node size, which has no
    // nearest limit, becomes 1.
    const Case cases[] = {
        {48, 48, 0.5f, 48, 48, 0.5f},
        {0, -3, 0.f, 1, 1, 0.001f},
        {1'000'000, 20, 0.5f, GridGraph::MaxNodesPerSide, 20, 0.5f},
        {5, 5, NAN, 5, 5, 1.f},
    };
    for (const Case& c : cases) {
        GridGraph g;
        g.setDimensions(c.width, c.depth, c.nodeSize);
        EXPECT_EQ(g.width(), c.expectedWidth);
        EXPECT_EQ(g.depth(), c.expectedDepth);
        EXPECT_FLOAT_EQ(g.nodeSize(), c.expectedSize);
    }
}

TEST(GridGraph, ALayoutSetDuringAScanIsScannedRightAfterIt) {
    GridGraph g;
    g.setDimensions(14, 72, 0.5f);
    g.beginScan();
    // The layout has 14 x 72 = 1008 nodes, so a step of 100 must leave the scan unfinished.
    EXPECT_TRUE(g.scanStep(100) == false);
    ASSERT_TRUE(g.isScanning());

    // A fit arrives mid-scan: the running scan finishes on its layout, then the new one is scanned.
    g.setCenter({3.f, 0.f, 7.f});
    g.setDimensions(48, 48, 0.5f);
    // The counter only keeps a scan that never ends from hanging the test.
    int steps = 0;
    while (!g.scanStep(500)) ASSERT_LT(++steps, 100);
    EXPECT_FALSE(g.isScanning());
    EXPECT_FALSE(g.scanDue());
    EXPECT_EQ(g.scanCount(), 2);
    EXPECT_EQ(g.scannedLayout(), g.layout());
    EXPECT_EQ(g.nodeCount(), 48 * 48);
    EXPECT_FLOAT_EQ(g.node(0, 0).position.x, 3.f - 12.f + 0.25f);
}

TEST(GridGraph, QueriesDuringAScanAnswerFromTheLastFinishedOne) {
    GridGraph g;
    g.setDimensions(4, 4, 1.f);
    g.scan();
    g.setDimensions(100, 100, 1.f);
    g.beginScan();
    g.scanStep(10);
    // 16 is the old 4 x 4 grid; the running scan of 10,000 nodes must not show through yet.
    EXPECT_EQ(g.nodeCount(), 16);
    EXPECT_TRUE(g.nearestWalkable({0.f, 0.f, 0.f}).has_value());
}

TEST(GridGraph, BoxesQueuedWhileAScanIsDueWaitForItAndLandOnTheNewNodes) {
    GridGraph g;
    g.setDimensions(10, 10, 1.f);
    g.scan();
    g.setDimensions(20, 20, 1.f);  // due, not yet scanned
    g.queueUnwalkable(Bounds{{-1.f, -1.f, -1.f}, {1.f, 1.f, 1.f}});
    EXPECT_FALSE(g.applyQueuedUpdates()) << "applied now, the coming scan would wipe it";
    EXPECT_EQ(unwalkableCount(g), 0);
    // This scan also applies the waiting box, so no further applyQueuedUpdates call is needed.
    g.scan();
    EXPECT_EQ(g.queuedUpdateCount(), 0u);
    // Nodes lie at 0.5, 1.5 and so on either side of zero, so the box from -1 to 1 holds only
    // those at -0.5 and 0.5 on each axis.
    EXPECT_EQ(unwalkableCount(g), 4) << "the 2 x 2 nodes around the centre";
    EXPECT_FALSE(g.walkableAt({0.5f, 0.f, 0.5f}));
    EXPECT_TRUE(g.walkableAt({1.5f, 0.f, 0.5f}));
}

TEST(GridGraph, APlotBoxMarksTheNodesItsFootprintHolds) {
    // A 6 x 6 box on a half-unit grid covers 12 x 12 node centres; one above the grid none.
    struct Case {
        Bounds box;
        int unwalkable;
    };
    // Extents are half sizes. The first box spans y -1 to 3 and so meets the ground at 0, while
    // the second starts at 3. The third spans x 8 to 14 but the grid ends at 12, which leaves 4
    // units, or 8 columns of 12 nodes.
    const Case cases[] = {
        {Bounds::fromCenterExtents({0.f, 1.f, 0.f}, {3.f, 2.f, 3.f}), 144},
        {Bounds::fromCenterExtents({0.f, 5.f, 0.f}, {3.f, 2.f, 3.f}), 0},
        {Bounds::fromCenterExtents({11.f, 1.f, 0.f}, {3.f, 2.f, 3.f}), 8 * 12},  // past the edge: clipped
    };
    for (const Case& c : cases) {
        GridGraph g;
        g.setDimensions(48, 48, 0.5f);
        g.scan();
        g.queueUnwalkable(c.box);
        EXPECT_TRUE(g.applyQueuedUpdates());
        EXPECT_EQ(unwalkableCount(g), c.unwalkable);
    }
}

TEST(GridGraph, NearestWalkableNodeIsTheClosestOnTheGround) {
    GridGraph g;
    drawGrid(g, {
                    "..........",
                    "..###.....",
                    "..###.....",
                    "..###.....",
                    "..........",
                });
    struct Case {
        glm::vec3 point;
        glm::vec3 expected;
    };
    // For the second point the node at (3.5, 0.5) is 0.7 away, nearer than those beside the wall.
    // The last point's height of 3 does not change which node wins.
    const Case cases[] = {
        {cell(7, 2), cell(7, 2)},                       // on walkable ground: its own node
        {{3.5f, 0.f, 1.2f}, cell(3, 0)},                // in the wall near its top edge
        {{2.1f, 0.f, 2.5f}, cell(1, 2)},                // near its left edge
        {{-5.f, 0.f, 2.5f}, cell(0, 2)},                // off the grid
        {{30.f, 3.f, 30.f}, cell(9, 4)},                // off the far corner, above it
    };
    for (const Case& c : cases) {
        const auto n = g.nearestWalkable(c.point);
        ASSERT_TRUE(n.has_value());
        EXPECT_TRUE(n->walkable);
        EXPECT_FLOAT_EQ(n->position.x, c.expected.x) << c.point.x << "," << c.point.z;
        EXPECT_FLOAT_EQ(n->position.z, c.expected.z) << c.point.x << "," << c.point.z;
    }
}

TEST(GridGraph, NoNearestNodeWithoutNodesOrWithoutWalkableOnes) {
    GridGraph empty;
    EXPECT_FALSE(empty.nearestWalkable({0.f, 0.f, 0.f}).has_value());
    // Unlike the unscanned graph above, this one has nodes, but a wall covers them all.
    GridGraph walled;
    drawGrid(walled, {"###", "###"});
    EXPECT_FALSE(walled.nearestWalkable({1.f, 0.f, 1.f}).has_value());
}
