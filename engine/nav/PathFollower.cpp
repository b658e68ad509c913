/*
 * Carries a walker from a destination to actual steps on the XZ plane. A search hands the request
 * to the active Pathfinder and keeps its number; deliverPath accepts only the answer bearing that
 * number and restarts the walk on the new points. From then on desiredVelocity advances the
 * waypoint and yields the wanted velocity, and move turns a velocity into a position and a
 * heading. The waypoint, the pending number and the reached and failed flags are the state these
 * steps share.
 */
#include "engine/nav/PathFollower.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/nav/GridGraph.h"
#include "engine/nav/Pathfinder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {
glm::vec2 flat(const glm::vec3& v) { return {v.x, v.z}; }
}  // namespace

void PathFollower::onDisable() {
    _listing.leave();
    // No step follows to refresh it, so velocity() would keep reporting the last one.
    _velocity = glm::vec3(0.f);
}

void PathFollower::setDestination(const glm::vec3& destination) {
    // Setting the same spot again, even every frame, keeps the arrived state; a change in height
    // alone counts as the same spot.
    if (_hasDestination && glm::length(flat(destination - _destination)) < 1e-4f) return;
    _destination = destination;
    _hasDestination = true;
    _reached = false;
}

void PathFollower::searchPath() {
    if (!_hasDestination) return;
    _failed = false;
    _reached = false;
    Pathfinder* system = Pathfinder::active();
    const uint32_t request = system ? system->requestPath(*this, transform().position(), _destination) : 0;
    if (request == 0) {
        _pendingRequest = 0;
        NavPath none;
        none.error = system ? "the path-finding system has no scanned graph" : "no active path-finding system";
        // An empty path with found false makes desiredVelocity return zero, so the old path is not
        // walked on.
        _path = std::move(none);
        // Noted for a failure too: wantsAutomaticSearch then sees this destination as answered and
        // does not ask again until it changes.
        _pathDestination = _destination;
        _failed = true;
        return;
    }
    // The previous path stays in place and is still walked until the answer arrives.
    _pendingRequest = request;
    _pathDestination = _destination;
}

bool PathFollower::wantsAutomaticSearch() const {
    // A destination changed while a search is pending waits for that answer; it then differs from
    // _pathDestination and starts its own search.
    if (!autoRepath || !_hasDestination || pathPending()) return false;
    // A path (or a failure) already answers this destination.
    return glm::length(flat(_pathDestination - _destination)) >= 1e-4f || (!_path.found && !_failed);
}

void PathFollower::deliverPath(uint32_t request, NavPath path) {
    if (request != _pendingRequest) return;  // a search replaced by a later one
    _pendingRequest = 0;
    _path = std::move(path);
    // Point 0 is where the search started, so the walk heads for point 1 when there is one.
    _waypoint = _path.points.size() > 1 ? 1 : 0;
    _failed = !_path.found;
    _reached = false;
}

// Measured along the path: from (1, 0) with (3, 0) next and (3, 4) last, it is 2 + 4 = 6.
float PathFollower::remainingDistance(const glm::vec2& from) const {
    if (_path.points.empty()) return 0.f;
    const size_t last = _path.points.size() - 1;
    const size_t next = std::min(_waypoint, last);
    float distance = glm::length(flat(_path.points[next]) - from);
    for (size_t i = next; i < last; ++i) distance += glm::length(flat(_path.points[i + 1] - _path.points[i]));
    return distance;
}

glm::vec2 PathFollower::desiredVelocity() {
    if (!canMove || !_path.found || _path.points.empty()) return glm::vec2(0.f);
    const glm::vec2 here = flat(transform().position());
    const size_t last = _path.points.size() - 1;
    while (_waypoint < last && glm::length(flat(_path.points[_waypoint]) - here) < pickNextWaypointDistance) ++_waypoint;
    const float remaining = remainingDistance(here);
    if (remaining <= endReachedDistance) {
        _reached = true;
        return glm::vec2(0.f);
    }
    if (_reached) return glm::vec2(0.f);  // pushed off the end by others: stays arrived
    const glm::vec2 toward = flat(_path.points[_waypoint]) - here;
    const float length = glm::length(toward);
    if (length < 1e-5f) return glm::vec2(0.f);
    // Linear slow-down near the end, with a floor so the last stretch is still walked.
    const float slow = slowdownDistance > 0.f ? std::clamp(remaining / slowdownDistance, 0.1f, 1.f) : 1.f;
    // With the default slowdownDistance of 0.6, 0.3 left to walk gives half of maxSpeed.
    return toward / length * std::max(0.f, maxSpeed) * slow;
}

void PathFollower::move(const glm::vec2& velocity, float dt, const GridGraph* graph) {
    // A dt of zero must not reach the division by dt below.
    if (!canMove || dt <= 0.f) {
        _velocity = glm::vec3(0.f);
        return;
    }
    Transform& t = transform();
    const glm::vec3 from = t.position();
    glm::vec3 to = from + glm::vec3(velocity.x, 0.f, velocity.y) * dt;
    // Avoidance may push sideways: never off walkable ground, sliding along its edge instead.
    if (graph && graph->nodeCount() > 0 && graph->walkableAt(from) && !graph->walkableAt(to)) {
        const glm::vec3 alongX(to.x, from.y, from.z), alongZ(from.x, from.y, to.z);
        if (graph->walkableAt(alongX))
            to = alongX;
        else if (graph->walkableAt(alongZ))
            to = alongZ;
        else
            to = from;
    }
    t.setPosition(to);
    // Taken from the step really made, so it is shorter than the velocity asked for when sliding
    // and zero when blocked.
    _velocity = (to - from) / dt;

    const glm::vec2 heading(velocity.x, velocity.y);
    if (enableRotation && glm::length(heading) > 1e-3f) {
        // Turn about the vertical toward the heading, at most rotationSpeed degrees this step.
        const glm::vec3 forward = t.forward();
        // Yaw is 0 toward +z and grows toward +x, hence x before z; heading.y holds z.
        const float current = std::atan2(forward.x, forward.z);
        const float target = std::atan2(heading.x, heading.y);
        // Folds the difference into half a turn either way: from 170 to -170 degrees, -340 becomes
        // +20.
        float delta = std::remainder(target - current, 2.f * glm::pi<float>());
        const float maxStep = glm::radians(std::max(0.f, rotationSpeed)) * dt;
        delta = std::clamp(delta, -maxStep, maxStep);
        // Built from yaw alone, so any tilt the object had is dropped.
        t.setRotation(glm::angleAxis(current + delta, glm::vec3(0.f, 1.f, 0.f)));
    }
}

}  // namespace engine
