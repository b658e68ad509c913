/*
 * Drives path-following walkers over text-drawn grids frame by frame, then tests the avoidance
 * step on bare bodies without a scene. In the scene tests a Pathfinder object holds the grid, a
 * PathFollower asks for a path and walks it, and an optional AvoidanceAgent keeps walkers apart.
 * Searches may finish in a later frame, so tests either step the engine until a condition holds or
 * check the pending state before stepping. The simulator tests fill a vector of bodies, call step
 * once and read the velocities it wrote back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/nav/AvoidanceAgent.h"
#include "engine/nav/AvoidanceSimulator.h"
#include "engine/nav/PathFollower.h"
#include "engine/nav/Pathfinder.h"
#include "engine/scene/GameObject.h"
#include "tests/engine/nav/NavFixtures.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using nav_fixtures::cell;
using nav_fixtures::drawGrid;

namespace {

class Walkers : public testing_support::EngineFixture {
protected:
    // The walkers are never handed this object; they find the active system themselves. A test
    // that skips this call therefore runs without path finding.
    Pathfinder& makeSystem(const std::vector<std::string>& rows) {
        auto& o = GameObject::create("Pathfinder");
        Pathfinder& p = o.add<Pathfinder>();
        drawGrid(p.addGridGraph(), rows);
        return p;
    }
    // Gives the tests one set of distances: arrival counts within 0.3 units of the goal and
    // slowing starts at 0.6. With avoid false no AvoidanceAgent is added, so the walker's motion
    // comes from path following alone.
    PathFollower& makeWalker(const std::string& name, glm::vec3 at, bool avoid = true, float speed = 1.5f) {
        auto& o = GameObject::create(name);
        o.transform().setPosition(at);
        auto& f = o.add<PathFollower>();
        f.maxSpeed = speed;
        f.endReachedDistance = 0.3f;
        f.slowdownDistance = 0.6f;
        if (avoid) {
            auto& a = o.add<AvoidanceAgent>();
            a.radius = 0.4f;
            a.height = 1.f;
        }
        return f;
    }
    // The outer size is the depth: one string per row along z, with one character per column along
    // x.
    static std::vector<std::string> open(int width, int depth) {
        return std::vector<std::string>(static_cast<size_t>(depth), std::string(static_cast<size_t>(width), '.'));
    }
};

}  // namespace

TEST_F(Walkers, AWalkerReachesItsDestinationRoundAWall) {
    // The wall fills column 6 in rows 0 to 3, so row 4 is the only way across.
    Pathfinder& system = makeSystem({
        "......#.....",
        "......#.....",
        "......#.....",
        "......#.....",
        "............",
    });
    PathFollower& walker = makeWalker("Walker", cell(1, 0), false);
    walker.setDestination(cell(10, 0));
    walker.searchPath();
    EXPECT_TRUE(walker.pathPending());
    const GridGraph& graph = *system.graphs().front();
    bool stayedOnGround = true;
    ASSERT_TRUE(stepUntil([&] {
        // The result is accumulated with &= so that one position off the walkable ground, at any
        // check during the walk, fails the test at the end.
        stayedOnGround &= graph.walkableAt(walker.transform().position());
        return walker.reachedDestination();
    }, std::chrono::milliseconds(10'000)));
    EXPECT_TRUE(stayedOnGround);
    // The walker stops within its arrival distance of 0.3, not on the goal itself; the extra 0.01
    // absorbs rounding.
    EXPECT_LT(glm::length(walker.transform().position() - cell(10, 0)), 0.31f);
    step(2);
    EXPECT_LT(glm::length(walker.velocity()), 1e-4f) << "it stops once there";
}

TEST_F(Walkers, SlowsDownNearTheEndAndFacesWhereItWalks) {
    makeSystem(open(12, 3));
    PathFollower& walker = makeWalker("Walker", cell(0, 1), false, 2.f);
    walker.setDestination(cell(11, 1));
    // Twenty steps leave the walker far from the goal 11 units away, so it should be at full speed
    // and not yet slowing.
    step(20);
    EXPECT_NEAR(glm::length(walker.velocity()), 2.f, 1e-3f);
    const glm::vec3 forward = walker.transform().forward();
    EXPECT_NEAR(forward.x, 1.f, 1e-3f) << "forward is +z; it turned to +x";
    ASSERT_TRUE(stepUntil([&] { return walker.reachedDestination(); }, std::chrono::milliseconds(10'000)));
    EXPECT_FALSE(walker.pathFailed());
}

TEST_F(Walkers, TurnsNoFasterThanItsRotationSpeed) {
    makeSystem(open(10, 10));
    PathFollower& walker = makeWalker("Walker", cell(5, 5), false);
    walker.rotationSpeed = 90.f;
    walker.setDestination(cell(5, 0));  // straight behind it (-z)
    step(2);
    // One long step of 0.1 s shows that the turn is scaled by the elapsed time and not by the
    // number of frames.
    step(1, 0.1);
    const glm::vec3 f = walker.transform().forward();
    // The walker starts out facing +z, so the z part of its forward vector is the cosine of the
    // angle turned. Rounding can push it just past 1, where acos would give NaN, hence the clamp.
    const float turned = std::acos(std::clamp(f.z, -1.f, 1.f));
    // At 90 degrees a second, 0.1 s plus two steps of 1/60 s allow 12 degrees, and 0.5 is
    // tolerance.
    EXPECT_LE(glm::degrees(turned), 90.f * (0.1f + 2.f / 60) + 0.5f) << "three steps of turning";
    EXPECT_GT(glm::degrees(turned), 5.f);
}

TEST_F(Walkers, AnUnreachableDestinationIsReportedAndTheWalkerStaysPut) {
    // Cell (7, 2) is walkable but ringed by walls. The goal thus has a node of its own, and the
    // search fails for want of a way in.
    makeSystem({
        "..........",
        "......###.",
        "......#.#.",
        "......###.",
    });
    PathFollower& walker = makeWalker("Walker", cell(0, 0));
    walker.setDestination(cell(7, 2));
    walker.searchPath();
    ASSERT_TRUE(stepUntil([&] { return !walker.pathPending(); }, std::chrono::milliseconds(5'000)));
    EXPECT_TRUE(walker.pathFailed());
    EXPECT_FALSE(walker.reachedDestination());
    EXPECT_EQ(walker.pathError(), "the goal cannot be reached from the start");
    step(30);
    EXPECT_LT(glm::length(walker.transform().position() - cell(0, 0)), 1e-4f);
    EXPECT_FALSE(walker.pathPending()) << "a failure is not searched again for the same destination";
}

TEST_F(Walkers, ASearchWithoutAPathFindingSystemFailsAtOnce) {
    PathFollower& walker = makeWalker("Walker", {0.f, 0.f, 0.f});
    walker.setDestination({5.f, 0.f, 5.f});
    walker.searchPath();
    // No step has run yet, so the failure must come from searchPath itself.
    EXPECT_FALSE(walker.pathPending());
    EXPECT_TRUE(walker.pathFailed());
    EXPECT_EQ(walker.pathError(), "no active path-finding system");
}

TEST_F(Walkers, ASearchLeftWaitingWhenTheSystemIsSwitchedOffFails) {
    Pathfinder& system = makeSystem(open(6, 6));
    system.scanAsync(*system.graphs().front());  // holds the search back
    PathFollower& walker = makeWalker("Walker", cell(1, 1));
    walker.setDestination(cell(4, 4));
    walker.searchPath();
    ASSERT_TRUE(walker.pathPending());
    // Switching the system off has to settle the waiting search at once; no frame runs between
    // here and the checks.
    system.setEnabled(false);
    EXPECT_FALSE(walker.pathPending());
    EXPECT_TRUE(walker.pathFailed());
    EXPECT_EQ(walker.pathError(), "the path-finding system was switched off");
}

TEST_F(Walkers, ASearchDuringAScanWaitsForItAndPlansOnTheNewGrid) {
    Pathfinder& system = makeSystem(open(6, 6));
    // The new layout has 40 x 6 = 240 nodes, so at 100 a frame the scan needs three frames and is
    // still running after the first step.
    system.scanNodesPerFrame = 100;
    GridGraph& graph = *system.graphs().front();
    // Centre and size are chosen so the new grid covers x 0 to 40 and z 0 to 6. The walker's cell
    // (1, 1) lies at the same place on both grids.
    graph.setCenter({20.f, 0.f, 3.f});
    graph.setDimensions(40, 6, 1.f);
    system.scanAsync(graph);
    PathFollower& walker = makeWalker("Walker", cell(1, 1));
    walker.setDestination({35.f, 0.f, 3.f});  // beyond the old grid
    walker.searchPath();
    step(1);
    EXPECT_TRUE(system.isScanning());
    EXPECT_TRUE(walker.pathPending());
    ASSERT_TRUE(stepUntil([&] { return !walker.pathPending(); }, std::chrono::milliseconds(5'000)));
    EXPECT_FALSE(system.isScanning());
    ASSERT_TRUE(walker.path().found) << walker.pathError();
    // The old grid ended at x = 6, so an end at 35 proves the path was planned on the new one.
    EXPECT_NEAR(walker.path().end().x, 35.f, 1e-4f);
}

TEST_F(Walkers, ANewDestinationStartsItsOwnSearch) {
    makeSystem(open(10, 4));
    PathFollower& walker = makeWalker("Walker", cell(0, 0));
    walker.setDestination(cell(9, 3));
    step(1);
    EXPECT_TRUE(walker.path().found);
    walker.setDestination(cell(0, 3));
    step(1);
    EXPECT_NEAR(walker.path().end().x, cell(0, 3).x, 1e-4f);
    // With this off, setDestination alone starts no search and the previous path stays in place.
    walker.autoRepath = false;
    walker.setDestination(cell(9, 0));
    step(1);
    EXPECT_NEAR(walker.path().end().x, cell(0, 3).x, 1e-4f) << "without automatic search it waits to be asked";
}

TEST_F(Walkers, EightWalkersCrossingThroughOneSpotAllArriveWithoutOverlapping) {
    makeSystem(open(20, 20));
    std::vector<PathFollower*> walkers;
    std::vector<glm::vec3> goals;
    const glm::vec3 centre(10.f, 0.f, 10.f);
    // The walkers start evenly spaced on a circle of radius 6 and head for the opposite point, so
    // their straight lines all cross at the centre.
    for (int i = 0; i < 8; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / 8.f;
        const glm::vec3 offset(6.f * std::cos(a), 0.f, 6.f * std::sin(a));
        walkers.push_back(&makeWalker("Walker" + std::to_string(i), centre + offset));
        // Priorities run 0.2, 0.3, 0.4, 0.5 and repeat, so walkers facing each other, such as 0
        // and 4, have equal priority and neither is favoured.
        walkers.back()->gameObject().get<AvoidanceAgent>()->priority = 0.2f + 0.1f * static_cast<float>(i % 4);
        goals.push_back(centre - offset);
        walkers.back()->setDestination(goals.back());
    }
    float closest = 1e9f;
    ASSERT_TRUE(stepUntil([&] {
        // Distances are taken before the arrival check, which can return early; otherwise frames
        // with someone still walking would go unmeasured.
        for (size_t i = 0; i < walkers.size(); ++i)
            for (size_t j = i + 1; j < walkers.size(); ++j) {
                const glm::vec3 d = walkers[i]->transform().position() - walkers[j]->transform().position();
                closest = std::min(closest, std::sqrt(d.x * d.x + d.z * d.z));
            }
        for (auto* w : walkers)
            if (!w->reachedDestination()) return false;
        return true;
    }, std::chrono::milliseconds(20'000)));
    EXPECT_GE(closest, 0.8f * 0.97f) << "two radii of 0.4, give or take a step's rounding";
    for (size_t i = 0; i < walkers.size(); ++i)
        EXPECT_LT(glm::length(walkers[i]->transform().position() - goals[i]), 0.5f) << i;
}

TEST_F(Walkers, AWalkerGoesRoundOneThatStandsStill) {
    makeSystem(open(20, 6));
    PathFollower& standing = makeWalker("Standing", cell(10, 3));
    // It keeps its AvoidanceAgent, so the other walker still sees it as an obstacle although it
    // does not move.
    standing.canMove = false;
    PathFollower& walker = makeWalker("Walker", cell(2, 3));
    walker.setDestination(cell(18, 3));
    float closest = 1e9f;
    ASSERT_TRUE(stepUntil([&] {
        const glm::vec3 d = walker.transform().position() - standing.transform().position();
        closest = std::min(closest, std::sqrt(d.x * d.x + d.z * d.z));
        return walker.reachedDestination();
    }, std::chrono::milliseconds(10'000)));
    EXPECT_GE(closest, 0.8f * 0.97f);
    EXPECT_LT(glm::length(standing.transform().position() - cell(10, 3)), 1e-4f) << "it was not pushed";
}

// Positions and velocities here are 2D on the ground plane, so velocity.y is sideways motion.
// Height is the separate field y.
TEST(AvoidanceSimulator, AgentsAtDifferentHeightsIgnoreEachOther) {
    AvoidanceSimulator sim;
    std::vector<AvoidanceBody> bodies(2);
    bodies[0].position = {0.f, 0.f};
    bodies[0].preferred = {1.f, 0.f};
    bodies[1].position = {1.5f, 0.f};
    bodies[1].preferred = {-1.f, 0.f};
    for (auto& b : bodies) b.velocity = b.preferred;
    // step overwrites velocities in place, so the level case runs on a copy and leaves the
    // originals for the second case.
    auto headOn = bodies;
    sim.step(headOn, 0.1f);
    EXPECT_GT(std::abs(headOn[0].velocity.y), 0.01f) << "level with each other they sidestep";
    bodies[1].y = 3.f;  // a floor up, above the first one's 2 units of height
    sim.step(bodies, 0.1f);
    EXPECT_FLOAT_EQ(bodies[0].velocity.x, 1.f);
    EXPECT_FLOAT_EQ(bodies[0].velocity.y, 0.f);
}

TEST(AvoidanceSimulator, TheHigherPriorityGivesWayLess) {
    AvoidanceSimulator sim;
    std::vector<AvoidanceBody> bodies(2);
    bodies[0].position = {0.f, 0.f};
    bodies[0].preferred = {1.f, 0.f};
    bodies[0].priority = 0.9f;
    // The offset of 0.1 keeps the two from meeting exactly head-on.
    bodies[1].position = {1.5f, 0.1f};
    bodies[1].preferred = {-1.f, 0.f};
    bodies[1].priority = 0.1f;
    for (auto& b : bodies) b.velocity = b.preferred;
    sim.step(bodies, 0.1f);
    const float change0 = glm::length(bodies[0].velocity - bodies[0].preferred);
    const float change1 = glm::length(bodies[1].velocity - bodies[1].preferred);
    // With priorities 0.9 and 0.1 the first body must change its velocity by less than half as
    // much as the second.
    EXPECT_LT(change0, change1 * 0.5f);
}

TEST(AvoidanceSimulator, KeepsToTheMostNeighboursAndTheSpeedLimit) {
    AvoidanceSimulator sim;
    std::vector<AvoidanceBody> bodies(3);
    // The wish of 5 must be cut to the limit of 1. Body 1 stands 1.2 ahead, yet with no neighbours
    // allowed it must not slow this one.
    bodies[0].preferred = {5.f, 0.f};
    bodies[0].maxSpeed = 1.f;
    bodies[0].maxNeighbours = 0;  // sees nobody
    bodies[1].position = {1.2f, 0.f};
    bodies[1].locked = true;
    bodies[2].position = {-3.f, 0.f};
    // The wish to move is set on purpose: being locked must override it.
    bodies[2].preferred = {1.f, 0.f};
    bodies[2].locked = true;
    sim.step(bodies, 0.1f);
    EXPECT_NEAR(bodies[0].velocity.x, 1.f, 1e-5f);
    EXPECT_EQ(bodies[1].velocity, glm::vec2(0.f));
    EXPECT_EQ(bodies[2].velocity, glm::vec2(0.f)) << "a locked agent never moves";
}
