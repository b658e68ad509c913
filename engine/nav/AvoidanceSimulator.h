#pragma once
// Local avoidance between walking agents on the XZ plane: optimal reciprocal collision
// avoidance. Each agent takes, among its nearest neighbours whose height spans overlap its own,
// a half-plane of velocities per neighbour that keeps the two apart for timeHorizon seconds,
// and picks the velocity closest to the one it wants within its speed limit and all those
// half-planes (or, when they leave nothing, the one that breaks them least).
//
// The work of avoiding is shared by priority: against a neighbour of priority q, an agent of
// priority p takes q / (p + q) of it (half each when both are 0). A locked agent (one that does
// not move) takes none, and keeps its velocity at zero. An agent that the half-planes would
// only slow to a stop behind a neighbour steps aside instead (see newVelocity).
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct AvoidanceBody {
    glm::vec2 position{0.f};   // x, z
    glm::vec2 velocity{0.f};   // current; replaced by the step
    glm::vec2 preferred{0.f};  // the velocity it wants
    float y = 0.f;             // foot height
    float height = 2.f;
    float radius = 0.5f;
    float maxSpeed = 1.f;
    float priority = 0.5f;
    int maxNeighbours = 10;
    bool locked = false;
};

class AvoidanceSimulator {
public:
    float timeHorizon = 2.f;         // seconds ahead that agents keep clear of each other
    float neighbourDistance = 5.f;   // beyond this (between surfaces) agents ignore each other

    // New velocities for every body from their positions, current and preferred velocities;
    // timeStep is the step they will move by (it bounds how fast overlaps are resolved).
    void step(std::vector<AvoidanceBody>& bodies, float timeStep);

private:
    struct Line {
        glm::vec2 point;
        glm::vec2 direction;
    };
    struct Neighbour {
        float distanceSq;
        int index;
    };
    glm::vec2 newVelocity(const std::vector<AvoidanceBody>& bodies, int self, float timeStep);
    // The velocity nearest the preferred one within the speed limit and the current lines.
    glm::vec2 solve(const glm::vec2& preferred, float maxSpeed);

    // Work buffers kept between steps.
    std::vector<Neighbour> _neighbours;
    std::vector<Line> _lines;
    std::vector<Line> _projected;
    std::vector<glm::vec2> _results;
};

}  // namespace engine
