/*
 * Computes one new velocity per body by turning nearby bodies into half-planes of allowed
 * velocities and solving a small linear program over them. For each body newVelocity gathers
 * neighbours, builds the lines and calls solve, which tries linearProgram2 first and falls back to
 * linearProgram3 when the lines leave no common velocity. The work buffers are members refilled
 * for each body, so one simulator cannot run two steps at once. Positions are only read; moving
 * the bodies is left to the caller.
 */
#include "engine/nav/AvoidanceSimulator.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine {

namespace {

constexpr float kEpsilon = 1e-5f;

// Positive when b points to the left of a, taking x and y as the usual axes. A line allows the
// velocities on its left, so v breaks it when det(direction, point - v) is above zero, and that
// value is the distance by which it does.
float det(const glm::vec2& a, const glm::vec2& b) { return a.x * b.y - a.y * b.x; }
float lengthSq(const glm::vec2& v) { return glm::dot(v, v); }

template <class Line>
bool linearProgram1(const std::vector<Line>& lines, size_t lineNo, float radius, const glm::vec2& optVelocity,
                    bool directionOpt, glm::vec2& result) {
    // Finds the best point on this one line that also meets the speed circle and the lines before
    // it. Points are written as point + t * direction, and the stretch from tLeft to tRight is cut
    // down until it is final or empty.
    const Line& line = lines[lineNo];
    const float dotProduct = glm::dot(line.point, line.direction);
    // This solves |point + t * direction| = radius and needs a unit direction. With point (0, 3),
    // direction (1, 0) and radius 5 it is 25 - 9 = 16, so t runs from -4 to 4.
    const float discriminant = dotProduct * dotProduct + radius * radius - lengthSq(line.point);
    if (discriminant < 0.f) return false;  // the speed circle misses this line
    const float sqrtDiscriminant = std::sqrt(discriminant);
    float tLeft = -dotProduct - sqrtDiscriminant;
    float tRight = -dotProduct + sqrtDiscriminant;
    for (size_t i = 0; i < lineNo; ++i) {
        const float denominator = det(line.direction, lines[i].direction);
        const float numerator = det(lines[i].direction, line.point - lines[i].point);
        if (std::abs(denominator) <= kEpsilon) {
            if (numerator < 0.f) return false;  // parallel and outside
            continue;
        }
        // The two lines cross at t, and the sign of the denominator tells which end of the stretch
        // the earlier line cuts off.
        const float t = numerator / denominator;
        if (denominator >= 0.f)
            tRight = std::min(tRight, t);
        else
            tLeft = std::max(tLeft, t);
        if (tLeft > tRight) return false;
    }
    // With directionOpt only the direction of optVelocity counts, so the best point is one end of
    // the stretch. Otherwise it is the point nearest optVelocity, found by projection.
    if (directionOpt) {
        result = line.point + (glm::dot(optVelocity, line.direction) > 0.f ? tRight : tLeft) * line.direction;
    } else {
        const float t = std::clamp(glm::dot(line.direction, optVelocity - line.point), tLeft, tRight);
        result = line.point + t * line.direction;
    }
    return true;
}

// The first line that could not be met, or lines.size() when the result meets them all.
template <class Line>
size_t linearProgram2(const std::vector<Line>& lines, float radius, const glm::vec2& optVelocity, bool directionOpt,
                      glm::vec2& result) {
    // The start is the best velocity with no lines at all. With directionOpt, optVelocity must be
    // a unit vector, since it is scaled straight to the speed limit.
    if (directionOpt)
        result = optVelocity * radius;
    else if (lengthSq(optVelocity) > radius * radius)
        result = glm::normalize(optVelocity) * radius;
    else
        result = optVelocity;
    for (size_t i = 0; i < lines.size(); ++i) {
        // A result that already meets line i stays the best. If it breaks the line, the new best
        // lies on the line itself, so searching along it against the earlier lines is enough.
        if (det(lines[i].direction, lines[i].point - result) > 0.f) {
            const glm::vec2 previous = result;
            if (!linearProgram1(lines, i, radius, optVelocity, directionOpt, result)) {
                result = previous;
                return i;
            }
        }
    }
    return lines.size();
}

// No velocity meets every line: the one that breaks the worst of them least.
template <class Line>
void linearProgram3(const std::vector<Line>& lines, size_t beginLine, float radius, glm::vec2& result,
                    std::vector<Line>& projected) {
    // The largest amount by which the result breaks a line handled so far. Lines broken by no more
    // than this need no work.
    float distance = 0.f;
    for (size_t i = beginLine; i < lines.size(); ++i) {
        if (det(lines[i].direction, lines[i].point - result) <= distance) continue;
        projected.clear();
        for (size_t j = 0; j < i; ++j) {
            Line line;
            const float determinant = det(lines[i].direction, lines[j].direction);
            if (std::abs(determinant) <= kEpsilon) {
                if (glm::dot(lines[i].direction, lines[j].direction) > 0.f) continue;  // same direction
                // Opposed lines are balanced halfway. If line i wants y above 2 and line j wants y
                // below 0, the new line runs through y = 1, where both are broken by 1.
                line.point = 0.5f * (lines[i].point + lines[j].point);
            } else {
                line.point = lines[i].point +
                             (det(lines[j].direction, lines[i].point - lines[j].point) / determinant) * lines[i].direction;
            }
            const glm::vec2 d = lines[j].direction - lines[i].direction;
            if (lengthSq(d) <= kEpsilon * kEpsilon) continue;
            // Along this new line, i and j are broken equally; on its allowed side, j is broken no
            // more than i. Improving on i within these lines therefore cannot make an earlier line
            // the worst one.
            line.direction = glm::normalize(d);
            projected.push_back(line);
        }
        const glm::vec2 previous = result;
        // The vector passed as the goal is the normal of line i, pointing into its allowed side,
        // so the search goes as far that way as the projected lines permit.
        if (linearProgram2(projected, radius, glm::vec2(-lines[i].direction.y, lines[i].direction.x), true, result) <
            projected.size())
            result = previous;  // only rounding errors get here
        distance = det(lines[i].direction, lines[i].point - result);
    }
}

}  // namespace

void AvoidanceSimulator::step(std::vector<AvoidanceBody>& bodies, float timeStep) {
    // The overlap case divides by timeStep, so a zero or negative step leaves the velocities as
    // they are.
    if (timeStep <= 0.f) return;
    _results.resize(bodies.size());
    // Results are collected first and written back afterwards, so every body reacts to the same
    // old velocities whatever its place in the list.
    for (size_t i = 0; i < bodies.size(); ++i) _results[i] = newVelocity(bodies, static_cast<int>(i), timeStep);
    for (size_t i = 0; i < bodies.size(); ++i) bodies[i].velocity = _results[i];
}

glm::vec2 AvoidanceSimulator::newVelocity(const std::vector<AvoidanceBody>& bodies, int self, float timeStep) {
    const AvoidanceBody& me = bodies[static_cast<size_t>(self)];
    if (me.locked) return glm::vec2(0.f);

    _neighbours.clear();
    for (size_t j = 0; j < bodies.size(); ++j) {
        if (static_cast<int>(j) == self) continue;
        const AvoidanceBody& other = bodies[j];
        if (other.y > me.y + me.height || me.y > other.y + other.height) continue;  // height spans apart
        // The range is measured between surfaces: a neighbourDistance of 5 and two radii of 0.5
        // reach 6 between centres.
        const float reach = neighbourDistance + me.radius + other.radius;
        const float dSq = lengthSq(other.position - me.position);
        if (dSq < reach * reach) _neighbours.push_back({dSq, static_cast<int>(j)});
    }
    const size_t keep = std::min(_neighbours.size(), static_cast<size_t>(std::max(0, me.maxNeighbours)));
    // Nearest first matters beyond the cut to maxNeighbours: the sidestep below takes the first
    // neighbour ahead as the nearest one.
    std::partial_sort(_neighbours.begin(), _neighbours.begin() + static_cast<std::ptrdiff_t>(keep), _neighbours.end(),
                      [](const Neighbour& a, const Neighbour& b) { return a.distanceSq < b.distanceSq; });
    _neighbours.resize(keep);

    _lines.clear();
    const float invTimeHorizon = 1.f / timeHorizon;
    for (const Neighbour& n : _neighbours) {
        const AvoidanceBody& other = bodies[static_cast<size_t>(n.index)];
        const glm::vec2 relativePosition = other.position - me.position;
        const glm::vec2 relativeVelocity = me.velocity - other.velocity;
        const float distSq = lengthSq(relativePosition);
        const float combinedRadius = me.radius + other.radius;
        const float combinedRadiusSq = combinedRadius * combinedRadius;
        Line line;
        glm::vec2 u;
        if (distSq > combinedRadiusSq) {
            // The relative velocities that lead to contact within timeHorizon form a cone with a
            // rounded tip. The tip is a circle around relativePosition / timeHorizon with radius
            // combinedRadius / timeHorizon, and w runs from its centre to the current relative
            // velocity.
            const glm::vec2 w = relativeVelocity - invTimeHorizon * relativePosition;
            const float wLengthSq = lengthSq(w);
            const float dotProduct1 = glm::dot(w, relativePosition);
            if (dotProduct1 < 0.f && dotProduct1 * dotProduct1 > combinedRadiusSq * wLengthSq) {
                // The cut-off circle's side of the velocity obstacle.
                const float wLength = std::sqrt(wLengthSq);
                const glm::vec2 unitW = w / wLength;
                line.direction = glm::vec2(unitW.y, -unitW.x);
                // u is the smallest change that puts the relative velocity on the border. With
                // relativePosition (4, 0), combinedRadius 1, horizon 2 and relative velocity
                // (1.75, 0), w is (-0.25, 0) and u is (-0.25, 0), which slows the approach to 1.5.
                u = (combinedRadius * invTimeHorizon - wLength) * unitW;
            } else {
                // One of its legs.
                const float leg = std::sqrt(distSq - combinedRadiusSq);
                if (det(relativePosition, w) > 0.f)
                    line.direction = glm::vec2(relativePosition.x * leg - relativePosition.y * combinedRadius,
                                               relativePosition.x * combinedRadius + relativePosition.y * leg) /
                                     distSq;
                else
                    line.direction = -glm::vec2(relativePosition.x * leg + relativePosition.y * combinedRadius,
                                                -relativePosition.x * combinedRadius + relativePosition.y * leg) /
                                     distSq;
                u = glm::dot(relativeVelocity, line.direction) * line.direction - relativeVelocity;
            }
        } else {
            // Already overlapping: part within this step.
            const float invTimeStep = 1.f / timeStep;
            // The same circle as above, but with timeStep as the horizon, so the bodies aim to be
            // clear of each other by the end of this step.
            glm::vec2 w = relativeVelocity - invTimeStep * relativePosition;
            float wLength = std::sqrt(lengthSq(w));
            if (wLength < kEpsilon) {  // same spot, same velocity: part along any fixed axis
                // Comparing indices gives the two bodies opposite signs, so they move apart, and
                // the tiny length avoids a division by zero below.
                w = glm::vec2(self < n.index ? -1.f : 1.f, 0.f) * kEpsilon;
                wLength = kEpsilon;
            }
            const glm::vec2 unitW = w / wLength;
            line.direction = glm::vec2(unitW.y, -unitW.x);
            u = (combinedRadius * invTimeStep - wLength) * unitW;
        }
        // Priorities 0.75 for this body and 0.25 for the other give it a share of 0.25, while the
        // other takes 0.75 in its own turn. Against a locked body it must do all the work, as that
        // one stays put.
        float share = 0.5f;
        if (other.locked)
            share = 1.f;
        else if (me.priority + other.priority > 0.f)
            share = std::max(0.f, other.priority) / (std::max(0.f, me.priority) + std::max(0.f, other.priority));
        line.point = me.velocity + share * u;
        _lines.push_back(line);
    }

    glm::vec2 result = solve(me.preferred, me.maxSpeed);
    // Straight at a neighbour that does not move aside, the half-planes only slow an agent down
    // until it stands in front of it. Blocked like that, it tries the same walk turned to one
    // side (the side away from the nearest neighbour ahead, to its right on a tie, so two agents
    // meeting head-on both keep right) and takes it when that makes more headway, or sideways
    // rather than standing.
    const float wanted = glm::length(me.preferred);
    // True when the speed along the wanted heading is under half of what was asked: for a wanted
    // speed of 2, under 1.
    if (wanted > kEpsilon && !_neighbours.empty() && glm::dot(result, me.preferred) < 0.5f * wanted * wanted) {
        const glm::vec2 heading = me.preferred / wanted;
        float side = -1.f;  // clockwise seen from above: the walker's right
        for (const Neighbour& n : _neighbours) {
            const glm::vec2 toOther = bodies[static_cast<size_t>(n.index)].position - me.position;
            if (glm::dot(toOther, heading) <= 0.f) continue;
            side = det(heading, toOther) < 0.f ? 1.f : -1.f;
            break;
        }
        // The milder turn is tried first, and the loop stops at the first one accepted. Each
        // attempt obeys the same lines, since solve leaves _lines untouched.
        for (const float degrees : {45.f, 90.f}) {
            const float a = glm::radians(degrees) * side;
            const glm::vec2 turned(me.preferred.x * std::cos(a) - me.preferred.y * std::sin(a),
                                   me.preferred.x * std::sin(a) + me.preferred.y * std::cos(a));
            const glm::vec2 alternative = solve(turned, me.maxSpeed);
            const bool moreHeadway = glm::dot(alternative, heading) > glm::dot(result, heading) + kEpsilon;
            // A quarter turn aims for no headway, so it may also win by being more than twice as
            // fast as the current result.
            const bool movesRatherThanStands = degrees == 90.f && glm::length(alternative) > 2.f * glm::length(result);
            if (moreHeadway || movesRatherThanStands) {
                result = alternative;
                break;
            }
        }
    }
    return result;
}

glm::vec2 AvoidanceSimulator::solve(const glm::vec2& preferred, float maxSpeed) {
    glm::vec2 result(0.f);
    // Reads the lines newVelocity has just built. On failure, result holds the best velocity for
    // the lines before the failed one, and linearProgram3 continues from there.
    const size_t failed = linearProgram2(_lines, maxSpeed, preferred, false, result);
    if (failed < _lines.size()) linearProgram3(_lines, failed, maxSpeed, result, _projected);
    return result;
}

}  // namespace engine
