/*
 * Runs a path-finding system's frame. tick advances running scans and applies queued boxes, then,
 * only on the system active() picks, starts automatic searches, answers waiting ones and walks the
 * followers. requestPath merely queues; answerRequests later searches and hands each result to
 * deliverPath with its number. Searching and walking use the first graph that has nodes, while
 * scans, boxes and nearest cover every graph. Disabling or destroying the system turns the waiting
 * requests into failed paths.
 */
#include "engine/nav/Pathfinder.h"

#include <algorithm>

#include "engine/nav/AvoidanceAgent.h"
#include "engine/nav/PathFollower.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace engine {

Pathfinder* Pathfinder::active() {
    for (Pathfinder* p : EnabledList<Pathfinder>::all())
        if (!p->destroyed() && p->isActiveAndEnabled()) return p;
    return nullptr;
}

GridGraph& Pathfinder::addGridGraph() {
    _graphs.push_back(std::make_unique<GridGraph>());
    return *_graphs.back();
}

void Pathfinder::scan() {
    for (auto& g : _graphs) g->scan();
}

void Pathfinder::scan(GridGraph& graph) { graph.scan(); }

void Pathfinder::scanAsync(GridGraph& graph) { graph.beginScan(); }

bool Pathfinder::isScanning() const {
    return std::any_of(_graphs.begin(), _graphs.end(), [](const auto& g) { return g->isScanning(); });
}

std::optional<GridNode> Pathfinder::nearest(const glm::vec3& point) const {
    std::optional<GridNode> best;
    float bestDistance = 0.f;
    for (const auto& g : _graphs) {
        const auto n = g->nearestWalkable(point);
        if (!n) continue;
        // Height plays no part in the choice. Squared distances are enough for comparing, so a
        // node 3 and 4 units off counts as 25, and a tie keeps the earlier graph's node.
        const glm::vec2 d(n->position.x - point.x, n->position.z - point.z);
        const float distance = glm::dot(d, d);
        if (!best || distance < bestDistance) {
            best = n;
            bestDistance = distance;
        }
    }
    return best;
}

void Pathfinder::queueUnwalkable(const Bounds& box) {
    for (auto& g : _graphs) g->queueUnwalkable(box);
}

void Pathfinder::applyQueuedUpdates() {
    for (auto& g : _graphs) g->applyQueuedUpdates();
}

const GridGraph* Pathfinder::walkingGraph() const {
    for (const auto& g : _graphs)
        if (g->nodeCount() > 0) return g.get();
    return nullptr;
}

uint32_t Pathfinder::requestPath(PathFollower& follower, const glm::vec3& start, const glm::vec3& goal) {
    // A graph on its first scan has no nodes yet but will: the search waits for it.
    const bool graphComing = std::any_of(_graphs.begin(), _graphs.end(), [](const auto& g) { return g->scanDue(); });
    if (!walkingGraph() && !graphComing) return 0;
    // A later search of the same follower replaces its waiting one.
    _requests.erase(std::remove_if(_requests.begin(), _requests.end(),
                                   [&](const Request& r) { return r.follower.refersTo(&follower); }),
                    _requests.end());
    // Number 0 means refused, so the counter skips it when it wraps: after 4294967295 comes 1.
    const uint32_t id = _nextRequest++;
    if (_nextRequest == 0) _nextRequest = 1;
    _requests.push_back({follower.handleAs<PathFollower>(), id, start, goal});
    return id;
}

void Pathfinder::answerRequests() {
    if (_requests.empty()) return;
    // A single graph due for a scan holds back every request, even when another graph already has
    // nodes; the queue stays as it is until a later call.
    if (std::any_of(_graphs.begin(), _graphs.end(), [](const auto& g) { return g->scanDue(); })) return;
    std::vector<Request> requests;
    // Swapping empties _requests before any follower is called, so a search requested from inside
    // deliverPath joins the next round instead of growing the vector this loop walks.
    requests.swap(_requests);
    const GridGraph* graph = walkingGraph();
    for (Request& r : requests) {
        PathFollower* follower = r.follower.lock();
        if (!follower) continue;
        NavPath path;
        if (graph)
            path = _search.find(*graph, r.start, r.goal);
        else
            path.error = "the path-finding system has no scanned graph";
        follower->deliverPath(r.id, std::move(path));
    }
}

void Pathfinder::failRequests(const std::string& reason) {
    std::vector<Request> requests;
    requests.swap(_requests);
    for (Request& r : requests) {
        PathFollower* follower = r.follower.lock();
        if (!follower) continue;
        NavPath none;
        none.error = reason;
        follower->deliverPath(r.id, std::move(none));
    }
}

void Pathfinder::onDisable() {
    _listing.leave();
    failRequests("the path-finding system was switched off");
}

// Requests already failed by onDisable have left the queue, so none is answered twice.
void Pathfinder::onDestroy() {
    _listing.leave();
    failRequests("the path-finding system was switched off");
}

// Works in three passes: collect each follower's desired velocity, let avoidance adjust those of
// followers with agents, then move everyone. Moving last lets avoidance see all positions from
// before this frame's moves. followers and desired share their indices.
void Pathfinder::walk(float dt) {
    const GridGraph* graph = walkingGraph();
    std::vector<PathFollower*> followers;
    for (PathFollower* f : PathFollower::all())
        if (!f->destroyed() && f->isActiveAndEnabled()) followers.push_back(f);
    std::vector<glm::vec2> desired(followers.size());
    for (size_t i = 0; i < followers.size(); ++i) desired[i] = followers[i]->desiredVelocity();

    // Avoidance among the agents; a follower without an agent walks as it wishes.
    _bodies.clear();
    _bodyFollowers.clear();
    for (AvoidanceAgent* agent : AvoidanceAgent::all()) {
        if (agent->destroyed() || !agent->isActiveAndEnabled()) continue;
        PathFollower* follower = agent->gameObject().get<PathFollower>();
        if (follower && !follower->isActiveAndEnabled()) follower = nullptr;
        AvoidanceBody body;
        const glm::vec3 p = agent->transform().position();
        body.position = {p.x, p.z};
        body.y = p.y;
        body.height = agent->height;
        body.radius = agent->radius;
        body.priority = agent->priority;
        body.maxNeighbours = agent->maxNeighbours;
        if (follower && follower->canMove) {
            const auto at = std::find(followers.begin(), followers.end(), follower) - followers.begin();
            const glm::vec3 v = follower->velocity();
            body.velocity = {v.x, v.z};
            body.preferred = desired[static_cast<size_t>(at)];
            body.maxSpeed = std::max(0.f, follower->maxSpeed);
        } else {
            // Agents without a follower that can move still enter the step, as locked bodies with
            // zero speed. Clearing the pointer makes the loop after the step ignore their result.
            body.locked = true;
            body.maxSpeed = 0.f;
            follower = nullptr;
        }
        _bodies.push_back(body);
        // _bodies and _bodyFollowers grow together, since the loop after the step pairs them by
        // index.
        _bodyFollowers.push_back(follower);
    }
    _avoidance.step(_bodies, dt);
    for (size_t b = 0; b < _bodies.size(); ++b) {
        if (!_bodyFollowers[b]) continue;
        const auto at = std::find(followers.begin(), followers.end(), _bodyFollowers[b]) - followers.begin();
        desired[static_cast<size_t>(at)] = _bodies[b].velocity;
    }
    for (size_t i = 0; i < followers.size(); ++i) followers[i]->move(desired[i], dt, graph);
}

void Pathfinder::tick(float dt) {
    for (auto& g : _graphs)
        if (g->isScanning()) g->scanStep(scanNodesPerFrame);
    // Graph updates come before the active check, so a system that is not the active one still
    // keeps its own graphs current.
    applyQueuedUpdates();
    if (active() != this) return;  // the walkers follow one system
    for (PathFollower* f : PathFollower::all())
        if (!f->destroyed() && f->isActiveAndEnabled() && f->wantsAutomaticSearch()) f->searchPath();
    answerRequests();
    walk(dt);
}

void Pathfinder::lateUpdate() { tick(Time::deltaTime()); }

}  // namespace engine
