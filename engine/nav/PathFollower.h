#pragma once
// Walks its object along a path to a destination on the XZ plane, at most maxSpeed, slowing
// down over the last slowdownDistance and turning to face where it goes (forward is +z) at
// rotationSpeed degrees a second. Path searches go to the active path-finding system, which
// answers them, steers the walk around other avoidance agents and moves the object once a
// frame (see Pathfinder).
//
// A search that finds no path is reported: pathPending() turns false, pathFailed() true with
// the reason in pathError(), and the walker stands still; it never waits for an answer that
// will not come. Without an active system a search fails the same way.
//
// The destination counts as reached when the walker is within endReachedDistance of the end of
// its path: the destination itself, or the walkable node nearest to it when it lies off the
// walkable area.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/nav/NavPath.h"
#include "engine/scene/Component.h"
#include "engine/scene/EnabledList.h"

namespace engine {

class GridGraph;

class PathFollower final : public Component {
public:
    // Settings:
    float maxSpeed = 1.f;                  // units per second
    float endReachedDistance = 0.2f;
    float slowdownDistance = 0.6f;
    float pickNextWaypointDistance = 0.3f;
    float rotationSpeed = 360.f;           // degrees per second
    bool enableRotation = true;
    bool autoRepath = true;                // a new destination starts a search by itself
    bool canMove = true;

    void setDestination(const glm::vec3& destination);
    const glm::vec3& destination() const { return _destination; }
    bool hasDestination() const { return _hasDestination; }
    // Asks for a path from here to the destination now (nothing without a destination).
    void searchPath();

    bool pathPending() const { return _pendingRequest != 0; }
    bool reachedDestination() const { return _reached && !pathPending(); }
    bool pathFailed() const { return _failed && !pathPending(); }
    const std::string& pathError() const { return _path.error; }
    const NavPath& path() const { return _path; }
    glm::vec3 velocity() const { return _velocity; }

    // Enabled followers on active objects, in the order they were enabled.
    static const std::vector<PathFollower*>& all() { return EnabledList<PathFollower>::all(); }

    // The system's side, once a frame:
    bool wantsAutomaticSearch() const;
    void deliverPath(uint32_t request, NavPath path);
    // The velocity it wants on the XZ plane (zero when it has nowhere to go or may not move).
    glm::vec2 desiredVelocity();
    // Moves by the velocity for dt, staying on walkable cells of the graph (when it has nodes).
    void move(const glm::vec2& velocity, float dt, const GridGraph* graph);

protected:
    void onEnable() override { _listing.join(this); }
    void onDisable() override;
    void onDestroy() override { _listing.leave(); }

private:
    float remainingDistance(const glm::vec2& from) const;

    // Asked for:
    glm::vec3 _destination{0.f};
    bool _hasDestination = false;
    // The walk (not saved):
    NavPath _path;
    size_t _waypoint = 0;
    glm::vec3 _pathDestination{0.f};  // the destination the path was searched for
    uint32_t _pendingRequest = 0;     // 0: no search waiting
    bool _reached = false;
    bool _failed = false;
    glm::vec3 _velocity{0.f};
    EnabledList<PathFollower> _listing;
};

}  // namespace engine
