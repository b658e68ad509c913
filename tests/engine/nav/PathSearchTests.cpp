#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/nav/PathSearch.h"
#include "tests/engine/nav/NavFixtures.h"

using namespace engine;
using nav_fixtures::cell;
using nav_fixtures::drawGrid;

namespace {

float pathLength(const NavPath& p) {
    float total = 0.f;
    for (size_t i = 1; i < p.points.size(); ++i) total += glm::length(p.points[i] - p.points[i - 1]);
    return total;
}

// Every leg of the path crosses walkable cells only.
void expectWalkableLegs(const GridGraph& g, const NavPath& p) {
    for (size_t i = 1; i < p.points.size(); ++i)
        EXPECT_TRUE(PathSearch::clearLine(g, p.points[i - 1], p.points[i])) << "leg " << i;
}

}  // namespace

TEST(PathSearch, AnOpenGridGivesTheStraightLine) {
    GridGraph g;
    drawGrid(g, std::vector<std::string>(10, std::string(30, '.')));
    PathSearch search;
    const NavPath p = search.find(g, {0.7f, 0.f, 0.9f}, {28.3f, 0.f, 9.1f});
    ASSERT_TRUE(p.found) << p.error;
    ASSERT_EQ(p.points.size(), 2u);
    EXPECT_FLOAT_EQ(p.points.front().x, 0.7f);
    EXPECT_FLOAT_EQ(p.points.back().z, 9.1f);
}

TEST(PathSearch, AWallIsPassedThroughItsGap) {
    GridGraph g;
    drawGrid(g, {
                    ".....#....",
                    ".....#....",
                    ".....#....",
                    ".....#....",
                    "..........",
                });
    PathSearch search;
    const NavPath p = search.find(g, cell(1, 0), cell(8, 0));
    ASSERT_TRUE(p.found) << p.error;
    expectWalkableLegs(g, p);
    bool throughGap = false;
    for (const glm::vec3& q : p.points) throughGap |= q.z > 4.f;
    EXPECT_TRUE(throughGap);
    // Down to the gap's corner, through it, up again: no longer than the taut string by much.
    const float taut = glm::length(cell(4, 4) - cell(1, 0)) + 2.f + glm::length(cell(8, 0) - cell(6, 4));
    EXPECT_LT(pathLength(p), taut + 0.01f);
}

TEST(PathSearch, NeverCutsACornerBetweenTwoWalls) {
    // The only diagonal step from (1,1) to (2,2) squeezes between two walls: not allowed, and no
    // other way exists.
    GridGraph g;
    drawGrid(g, {
                    "####",
                    "#.##",
                    "##.#",
                    "####",
                });
    PathSearch search;
    const NavPath p = search.find(g, cell(1, 1), cell(2, 2));
    EXPECT_FALSE(p.found);
    EXPECT_FALSE(p.error.empty());
}

TEST(PathSearch, TheShortestWayThroughAMaze) {
    GridGraph g;
    drawGrid(g, {
                    "S.#......",
                    "#.#.####.",
                    "#.#.#..#.",
                    "#...#G.#.",
                    "#####.##.",
                    ".........",
                });
    PathSearch search;
    const NavPath p = search.find(g, cell(0, 0), cell(5, 3));
    ASSERT_TRUE(p.found) << p.error;
    expectWalkableLegs(g, p);
    // Round by the right: along the top, down the right side, back along the bottom and up.
    bool wentRight = false;
    for (const glm::vec3& q : p.points) wentRight |= q.x > 8.f;
    EXPECT_TRUE(wentRight);
    EXPECT_FLOAT_EQ(p.points.back().x, cell(5, 3).x);
    EXPECT_FLOAT_EQ(p.points.back().z, cell(5, 3).z);
}

TEST(PathSearch, AnEnclosedGoalIsReportedNotApproached) {
    GridGraph g;
    drawGrid(g, {
                    "..........",
                    "......###.",
                    "......#.#.",
                    "......###.",
                });
    PathSearch search;
    const NavPath p = search.find(g, cell(0, 0), cell(7, 2));
    EXPECT_FALSE(p.found);
    EXPECT_TRUE(p.points.empty());
    EXPECT_EQ(p.error, "the goal cannot be reached from the start");
}

TEST(PathSearch, AGoalInsideAWallEndsAtItsNearestWalkableNode) {
    GridGraph g;
    drawGrid(g, {
                    "..........",
                    "....####..",
                    "....####..",
                });
    PathSearch search;
    const NavPath p = search.find(g, cell(0, 2), {5.5f, 0.f, 1.3f});
    ASSERT_TRUE(p.found) << p.error;
    EXPECT_FLOAT_EQ(p.end().x, cell(5, 0).x);
    EXPECT_FLOAT_EQ(p.end().z, cell(5, 0).z);
}

TEST(PathSearch, FindsNothingOnAGraphWithoutNodes) {
    GridGraph g;
    PathSearch search;
    const NavPath p = search.find(g, {0.f, 0.f, 0.f}, {1.f, 0.f, 1.f});
    EXPECT_FALSE(p.found);
    EXPECT_EQ(p.error, "no walkable node near the start");
}

TEST(PathSearch, RepeatedSearchesReuseTheirArraysCorrectly) {
    GridGraph g;
    drawGrid(g, {
                    "..#..",
                    "..#..",
                    ".....",
                });
    PathSearch search;
    for (int i = 0; i < 3; ++i) {
        const NavPath p = search.find(g, cell(0, 0), cell(4, 0));
        ASSERT_TRUE(p.found);
        EXPECT_NEAR(pathLength(p), pathLength(search.find(g, cell(0, 0), cell(4, 0))), 1e-5f);
    }
    GridGraph bigger;
    drawGrid(bigger, std::vector<std::string>(20, std::string(20, '.')));
    EXPECT_TRUE(search.find(bigger, cell(0, 0), cell(19, 19)).found);
}

namespace {

// The shortest eight-way walk between two cells without corner cutting (plain Dijkstra), or -1.
float referenceLength(const std::vector<std::string>& rows, int sx, int sz, int gx, int gz) {
    const int w = static_cast<int>(rows[0].size()), d = static_cast<int>(rows.size());
    auto open = [&](int x, int z) { return x >= 0 && z >= 0 && x < w && z < d && rows[size_t(z)][size_t(x)] != '#'; };
    std::vector<float> dist(size_t(w * d), 1e30f);
    std::vector<bool> done(size_t(w * d), false);
    dist[size_t(sz * w + sx)] = 0.f;
    for (;;) {
        int best = -1;
        for (int i = 0; i < w * d; ++i)
            if (!done[size_t(i)] && dist[size_t(i)] < 1e29f && (best < 0 || dist[size_t(i)] < dist[size_t(best)])) best = i;
        if (best < 0) return -1.f;
        if (best == gz * w + gx) return dist[size_t(best)];
        done[size_t(best)] = true;
        const int x = best % w, z = best / w;
        for (int dz = -1; dz <= 1; ++dz)
            for (int dx = -1; dx <= 1; ++dx) {
                if ((dx == 0 && dz == 0) || !open(x + dx, z + dz)) continue;
                if (dx != 0 && dz != 0 && (!open(x + dx, z) || !open(x, z + dz))) continue;
                const float step = dx != 0 && dz != 0 ? std::sqrt(2.f) : 1.f;
                float& n = dist[size_t((z + dz) * w + x + dx)];
                n = std::min(n, dist[size_t(best)] + step);
            }
    }
}

}  // namespace

TEST(PathSearch, MatchesTheShortestWalkOnScatteredWalls) {
    // Fixed pseudo-random grids, a third of them walls: found exactly when a walk exists, never
    // longer than the shortest one (the pulled string may be shorter), every leg clear.
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    PathSearch search;
    int compared = 0;
    for (int round = 0; round < 40; ++round) {
        std::vector<std::string> rows(18, std::string(30, '.'));
        for (auto& row : rows)
            for (char& c : row) c = (next() >> 16) % 100 < 33 ? '#' : '.';
        rows[0][0] = '.';
        rows[17][29] = '.';
        GridGraph g;
        drawGrid(g, rows);
        const NavPath p = search.find(g, cell(0, 0), cell(29, 17));
        const float best = referenceLength(rows, 0, 0, 29, 17);
        ASSERT_EQ(p.found, best >= 0.f) << "round " << round;
        if (!p.found) continue;
        ++compared;
        expectWalkableLegs(g, p);
        EXPECT_LE(pathLength(p), best * 1.001f + 1e-3f) << "round " << round;
    }
    EXPECT_GT(compared, 5) << "enough grids had a way through";
}

TEST(PathSearch, TheSamePathsAsBeforeWhateverTheGridsBefore) {
    // Fixed pseudo-random grids of several sizes, a quarter walls, with random ends: one search
    // object for all of them answers as a fresh one does, and the corner points and expansions
    // stay what they were (a checksum of both).
    uint32_t seed = 777;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    PathSearch shared;
    uint64_t sum = 1469598103934665603ull;
    const auto mix = [&](int64_t v) {
        sum ^= static_cast<uint64_t>(v);
        sum *= 1099511628211ull;
    };
    for (int round = 0; round < 60; ++round) {
        const int w = 8 + static_cast<int>(next() >> 16) % 60, d = 4 + static_cast<int>(next() >> 16) % 40;
        std::vector<std::string> rows(static_cast<size_t>(d), std::string(static_cast<size_t>(w), '.'));
        for (auto& row : rows)
            for (char& c : row) c = (next() >> 16) % 100 < 25 ? '#' : '.';
        GridGraph g;
        drawGrid(g, rows);
        const glm::vec3 from = cell(static_cast<int>(next() >> 16) % w, static_cast<int>(next() >> 16) % d);
        const glm::vec3 to = cell(static_cast<int>(next() >> 16) % w, static_cast<int>(next() >> 16) % d);
        const NavPath p = shared.find(g, from, to);
        PathSearch fresh;
        const NavPath q = fresh.find(g, from, to);
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_EQ(p.found, q.found);
        ASSERT_EQ(p.points.size(), q.points.size());
        EXPECT_EQ(shared.expandedNodes(), fresh.expandedNodes());
        mix(p.found);
        mix(shared.expandedNodes());
        for (size_t i = 0; i < p.points.size(); ++i) {
            EXPECT_EQ(p.points[i], q.points[i]);
            mix(std::lround(p.points[i].x * 1000.f));
            mix(std::lround(p.points[i].z * 1000.f));
        }
    }
    // Equal-cost ties come out of the float arithmetic differently under the two compilers the
    // project builds with (g++ for the tests, clang for the sanitizer pass): each pins its own.
#if defined(__clang__)
    EXPECT_EQ(sum, 10331567780776791876ull);
#else
    EXPECT_EQ(sum, 6602135372177772094ull);
#endif
}

TEST(PathSearch, ABigGridFindsWhatASmallOneDoes) {
    // The same walled layouts in the corner of a grid too big for one record per node, the rest
    // of it walls: the same expansions and the same path.
    uint32_t seed = 4242;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    PathSearch small, big;
    const int bigWidth = 640, bigDepth = 420;
    ASSERT_GT(bigWidth * bigDepth, PathSearch::DenseMaxNodes);
    int found = 0;
    for (int round = 0; round < 6; ++round) {
        std::vector<std::string> rows(18, std::string(30, '.'));
        for (auto& row : rows)
            for (char& c : row) c = (next() >> 16) % 100 < 25 ? '#' : '.';
        std::vector<std::string> bigRows(static_cast<size_t>(bigDepth), std::string(static_cast<size_t>(bigWidth), '#'));
        for (size_t r = 0; r < rows.size(); ++r) bigRows[r].replace(0, rows[r].size(), rows[r]);
        GridGraph g, bg;
        drawGrid(g, rows);
        drawGrid(bg, bigRows);
        SCOPED_TRACE("round " + std::to_string(round));
        const NavPath p = small.find(g, cell(1, 1), cell(28, 16));
        const NavPath q = big.find(bg, cell(1, 1), cell(28, 16));
        ASSERT_EQ(p.found, q.found);
        EXPECT_EQ(small.expandedNodes(), big.expandedNodes());
        ASSERT_EQ(p.points.size(), q.points.size());
        for (size_t i = 0; i < p.points.size(); ++i) {
            EXPECT_NEAR(p.points[i].x, q.points[i].x, 1e-3f);
            EXPECT_NEAR(p.points[i].z, q.points[i].z, 1e-3f);
        }
        found += p.found;
    }
    EXPECT_GT(found, 1);
}

TEST(PathSearch, ABigGridsTableGrowsWithoutLosingANode) {
    // A walled layout wide enough that the big grid's table of reached nodes grows several times
    // during one search: the same expansions and the same path as one record per node gives.
    uint32_t seed = 99;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    const int width = 300, depth = 200, bigWidth = 700, bigDepth = 400;
    ASSERT_LE(width * depth, PathSearch::DenseMaxNodes);
    ASSERT_GT(bigWidth * bigDepth, PathSearch::DenseMaxNodes);
    std::vector<std::string> rows(static_cast<size_t>(depth), std::string(static_cast<size_t>(width), '.'));
    for (auto& row : rows)
        for (char& c : row) c = (next() >> 16) % 100 < 20 ? '#' : '.';
    rows[1][1] = '.';
    rows[static_cast<size_t>(depth - 2)][static_cast<size_t>(width - 2)] = '.';
    std::vector<std::string> bigRows(static_cast<size_t>(bigDepth), std::string(static_cast<size_t>(bigWidth), '#'));
    for (size_t r = 0; r < rows.size(); ++r) bigRows[r].replace(0, rows[r].size(), rows[r]);
    GridGraph g, bg;
    drawGrid(g, rows);
    drawGrid(bg, bigRows);
    PathSearch small, big;
    const NavPath p = small.find(g, cell(1, 1), cell(width - 2, depth - 2));
    const NavPath q = big.find(bg, cell(1, 1), cell(width - 2, depth - 2));
    ASSERT_TRUE(p.found) << p.error;
    ASSERT_TRUE(q.found) << q.error;
    EXPECT_GT(big.expandedNodes(), 4096);
    EXPECT_EQ(small.expandedNodes(), big.expandedNodes());
    ASSERT_EQ(p.points.size(), q.points.size());
    for (size_t i = 0; i < p.points.size(); ++i) {
        EXPECT_NEAR(p.points[i].x, q.points[i].x, 1e-3f);
        EXPECT_NEAR(p.points[i].z, q.points[i].z, 1e-3f);
    }
}

TEST(PathSearch, OneSearchMovesBetweenBigAndSmallGrids) {
    // The same search object on a big grid, a small one and big ones again (one of another size):
    // each answer is what a fresh search object gives on that grid.
    std::vector<std::string> rows(18, std::string(30, '.'));
    for (int r = 2; r < 16; ++r) rows[static_cast<size_t>(r)][15] = '#';
    std::vector<std::string> bigRows(420, std::string(640, '#')), otherRows(300, std::string(900, '#'));
    for (size_t r = 0; r < rows.size(); ++r) {
        bigRows[r].replace(0, rows[r].size(), rows[r]);
        otherRows[r].replace(0, rows[r].size(), rows[r]);
    }
    GridGraph small, big, other;
    drawGrid(small, rows);
    drawGrid(big, bigRows);
    drawGrid(other, otherRows);
    PathSearch shared;
    const GridGraph* order[] = {&big, &small, &big, &other, &small, &other};
    for (size_t i = 0; i < std::size(order); ++i) {
        SCOPED_TRACE("search " + std::to_string(i));
        const NavPath p = shared.find(*order[i], cell(1, 1), cell(28, 16));
        PathSearch fresh;
        const NavPath q = fresh.find(*order[i], cell(1, 1), cell(28, 16));
        ASSERT_TRUE(p.found) << p.error;
        EXPECT_EQ(shared.expandedNodes(), fresh.expandedNodes());
        ASSERT_EQ(p.points.size(), q.points.size());
        for (size_t k = 0; k < p.points.size(); ++k) EXPECT_EQ(p.points[k], q.points[k]);
    }
}
