#pragma once
// The scene's path-finding system: its grid graphs, their scans and box updates, nearest-node
// queries, and once a frame (late, after every update has set its destinations) the walking of
// every path follower: answering path searches, steering the followers around each other's
// avoidance agents and moving them.
//
// Searches asked for while a graph is being scanned wait until the scan is over, so no path is
// planned on a grid that is about to change; box updates are applied before searches are
// answered. A system switched off or destroyed fails the searches still waiting on it, so no
// walker waits for an answer that will not come. Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/mesh/Bounds.h"
#include "engine/nav/AvoidanceSimulator.h"
#include "engine/nav/GridGraph.h"
#include "engine/nav/PathSearch.h"
#include "engine/scene/Component.h"
#include "engine/scene/EnabledList.h"
#include "engine/scene/Handle.h"

namespace engine {

class PathFollower;

class Pathfinder final : public Component {
public:
    // The first enabled system on an active object, or null.
    static Pathfinder* active();

    const std::vector<std::unique_ptr<GridGraph>>& graphs() const { return _graphs; }
    GridGraph& addGridGraph();

    // Scans every graph, or one, now (see GridGraph::scan).
    void scan();
    void scan(GridGraph& graph);
    // Starts a scan that advances by scanNodesPerFrame nodes a frame.
    void scanAsync(GridGraph& graph);
    bool isScanning() const;

    // The nearest walkable node over every graph, or none.
    std::optional<GridNode> nearest(const glm::vec3& point) const;

    // Queues a box whose nodes become not walkable, on every graph; applied by
    // applyQueuedUpdates or at the next frame (after any scan that is due).
    void queueUnwalkable(const Bounds& box);
    void applyQueuedUpdates();

    // Settings:
    int scanNodesPerFrame = 4096;
    AvoidanceSimulator& avoidance() { return _avoidance; }

    // The followers' side: queues a search and gives its number (0: refused, no graph).
    uint32_t requestPath(PathFollower& follower, const glm::vec3& start, const glm::vec3& goal);

    // One frame of the system: scans and updates of its graphs, then, when it is the active
    // system, searches, steering and moves (lateUpdate runs it with the frame's step).
    void tick(float dt);

protected:
    void onEnable() override { _listing.join(this); }
    void onDisable() override;
    void onDestroy() override;
    void lateUpdate() override;

private:
    struct Request {
        Handle<PathFollower> follower;
        uint32_t id;
        glm::vec3 start;
        glm::vec3 goal;
    };
    const GridGraph* walkingGraph() const;
    void answerRequests();
    // Answers every waiting search with a failure: nobody is left to answer them.
    void failRequests(const std::string& reason);
    void walk(float dt);

    // Set in the scene:
    std::vector<std::unique_ptr<GridGraph>> _graphs;
    // Not saved:
    std::vector<Request> _requests;
    uint32_t _nextRequest = 1;
    PathSearch _search;
    AvoidanceSimulator _avoidance;
    std::vector<AvoidanceBody> _bodies;
    std::vector<PathFollower*> _bodyFollowers;
    EnabledList<Pathfinder> _listing;
};

}  // namespace engine
