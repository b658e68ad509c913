#include <gtest/gtest.h>

#include <cmath>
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
