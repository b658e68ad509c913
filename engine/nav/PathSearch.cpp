#include "engine/nav/PathSearch.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

constexpr float kDiagonal = 1.41421356f;

float octile(int dx, int dz) {
    dx = std::abs(dx);
    dz = std::abs(dz);
    return static_cast<float>(std::max(dx, dz)) + (kDiagonal - 1.f) * static_cast<float>(std::min(dx, dz));
}

}  // namespace

// The open list is a binary heap that knows where each node sits in it, so a node reached again
// by a shorter way moves up in place instead of being pushed twice. First out: the smallest f
// (the heuristic's small excess already settles ties toward the goal).
bool PathSearch::before(const OpenEntry& a, const OpenEntry& b) { return a.f < b.f; }

void PathSearch::siftUp(size_t i) {
    const OpenEntry e = _open[i];
    while (i > 0) {
        const size_t parent = (i - 1) / 2;
        if (!before(e, _open[parent])) break;
        _open[i] = _open[parent];
        _heapPos[static_cast<size_t>(_open[i].node)] = static_cast<int>(i);
        i = parent;
    }
    _open[i] = e;
    _heapPos[static_cast<size_t>(e.node)] = static_cast<int>(i);
}

void PathSearch::siftDown(size_t i) {
    const OpenEntry e = _open[i];
    const size_t n = _open.size();
    for (;;) {
        size_t child = 2 * i + 1;
        if (child >= n) break;
        if (child + 1 < n && before(_open[child + 1], _open[child])) ++child;
        if (!before(_open[child], e)) break;
        _open[i] = _open[child];
        _heapPos[static_cast<size_t>(_open[i].node)] = static_cast<int>(i);
        i = child;
    }
    _open[i] = e;
    _heapPos[static_cast<size_t>(e.node)] = static_cast<int>(i);
}

void PathSearch::prepare(size_t nodeCount) {
    if (_g.size() != nodeCount) {
        _g.assign(nodeCount, 0.f);
        _parent.assign(nodeCount, -1);
        _seen.assign(nodeCount, 0);
        _closed.assign(nodeCount, 0);
        _heapPos.assign(nodeCount, 0);
        _stamp = 0;
    }
    if (++_stamp == 0) {  // wrapped: old stamps could match again
        std::fill(_seen.begin(), _seen.end(), 0u);
        std::fill(_closed.begin(), _closed.end(), 0u);
        _stamp = 1;
    }
    _open.clear();
    _expanded = 0;
}

bool PathSearch::clearLine(const GridGraph& graph, const glm::vec3& from, const glm::vec3& to) {
    const GridLayout& l = graph.scannedLayout();
    if (graph.nodeCount() == 0) return false;
    const float originX = l.center.x - 0.5f * l.nodeSize * static_cast<float>(l.width);
    const float originZ = l.center.z - 0.5f * l.nodeSize * static_cast<float>(l.depth);
    const float ax = (from.x - originX) / l.nodeSize, az = (from.z - originZ) / l.nodeSize;
    const float bx = (to.x - originX) / l.nodeSize, bz = (to.z - originZ) / l.nodeSize;
    int x = static_cast<int>(std::floor(ax)), z = static_cast<int>(std::floor(az));
    const int endX = static_cast<int>(std::floor(bx)), endZ = static_cast<int>(std::floor(bz));
    if (!graph.walkable(x, z) || !graph.walkable(endX, endZ)) return false;
    // Cell by cell along the segment (Amanatides and Woo); through a corner both side cells count.
    const float dx = bx - ax, dz = bz - az;
    const int stepX = dx > 0 ? 1 : -1, stepZ = dz > 0 ? 1 : -1;
    const float inf = std::numeric_limits<float>::infinity();
    const float tDeltaX = dx != 0 ? std::abs(1.f / dx) : inf;
    const float tDeltaZ = dz != 0 ? std::abs(1.f / dz) : inf;
    float tMaxX = dx != 0 ? (stepX > 0 ? (static_cast<float>(x) + 1.f - ax) : (ax - static_cast<float>(x))) * tDeltaX : inf;
    float tMaxZ = dz != 0 ? (stepZ > 0 ? (static_cast<float>(z) + 1.f - az) : (az - static_cast<float>(z))) * tDeltaZ : inf;
    int guard = std::abs(endX - x) + std::abs(endZ - z) + 2;
    while ((x != endX || z != endZ) && guard-- > 0) {
        constexpr float kCornerSlack = 1e-5f;
        if (std::abs(tMaxX - tMaxZ) < kCornerSlack) {
            if (!graph.walkable(x + stepX, z) || !graph.walkable(x, z + stepZ)) return false;
            x += stepX;
            z += stepZ;
            tMaxX += tDeltaX;
            tMaxZ += tDeltaZ;
        } else if (tMaxX < tMaxZ) {
            x += stepX;
            tMaxX += tDeltaX;
        } else {
            z += stepZ;
            tMaxZ += tDeltaZ;
        }
        if (!graph.walkable(x, z)) return false;
    }
    return x == endX && z == endZ;
}

NavPath PathSearch::find(const GridGraph& graph, const glm::vec3& start, const glm::vec3& goal) {
    NavPath path;
    const auto startNode = graph.nearestWalkable(start);
    if (!startNode) {
        path.error = "no walkable node near the start";
        return path;
    }
    const auto goalNode = graph.nearestWalkable(goal);
    if (!goalNode) {
        path.error = "no walkable node near the goal";
        return path;
    }
    const int width = graph.scannedLayout().width;
    const int startIndex = graph.index(startNode->x, startNode->z);
    const int goalIndex = graph.index(goalNode->x, goalNode->z);
    prepare(static_cast<size_t>(graph.nodeCount()));

    // The octile distance, a thousandth over: among the many paths of equal length on an open
    // grid it goes for the one nearest the goal instead of widening over all of them (paths stay
    // within 0.1 % of the shortest).
    auto h = [&](int x, int z) { return 1.001f * octile(x - goalNode->x, z - goalNode->z); };
    const int depth = graph.scannedLayout().depth;
    const uint8_t* open = graph.walkableNodes();
    auto walkable = [&](int x, int z) { return x >= 0 && z >= 0 && x < width && z < depth && open[z * width + x] != 0; };
    _g[static_cast<size_t>(startIndex)] = 0.f;
    _parent[static_cast<size_t>(startIndex)] = -1;
    _seen[static_cast<size_t>(startIndex)] = _stamp;
    _open.push_back({h(startNode->x, startNode->z), 0.f, startIndex});
    _heapPos[static_cast<size_t>(startIndex)] = 0;
    bool reached = false;
    static constexpr int kDx[8] = {1, -1, 0, 0, 1, 1, -1, -1};
    static constexpr int kDz[8] = {0, 0, 1, -1, 1, -1, 1, -1};
    while (!_open.empty()) {
        const OpenEntry current = _open.front();
        _open.front() = _open.back();
        _open.pop_back();
        if (!_open.empty()) siftDown(0);
        const auto ci = static_cast<size_t>(current.node);
        _closed[ci] = _stamp;
        ++_expanded;
        if (current.node == goalIndex) {
            reached = true;
            break;
        }
        const int cx = current.node % width, cz = current.node / width;
        bool side[4];  // the four straight neighbours, which also gate the diagonals
        for (int k = 0; k < 8; ++k) {
            const int nx = cx + kDx[k], nz = cz + kDz[k];
            const bool free = k < 4 ? (side[k] = walkable(nx, nz)) : (side[kDx[k] > 0 ? 0 : 1] && side[kDz[k] > 0 ? 2 : 3] && walkable(nx, nz));
            if (!free) continue;
            const int ni = nz * width + nx;
            const auto nu = static_cast<size_t>(ni);
            if (_closed[nu] == _stamp) continue;
            const float g = current.g + (k >= 4 ? kDiagonal : 1.f);
            const bool queued = _seen[nu] == _stamp;
            if (queued && _g[nu] <= g) continue;
            _seen[nu] = _stamp;
            _g[nu] = g;
            _parent[nu] = current.node;
            const OpenEntry entry{g + h(nx, nz), g, ni};
            if (queued) {  // a shorter way to a node already waiting: it moves up in place
                const auto at = static_cast<size_t>(_heapPos[nu]);
                _open[at] = entry;
                siftUp(at);
            } else {
                _open.push_back(entry);
                siftUp(_open.size() - 1);
            }
        }
    }
    if (!reached) {
        path.error = "the goal cannot be reached from the start";
        return path;
    }

    // The node chain from start to goal, keeping only its ends and the nodes where it turns.
    std::vector<int> chain;
    for (int n = goalIndex; n != -1; n = _parent[static_cast<size_t>(n)]) chain.push_back(n);
    std::reverse(chain.begin(), chain.end());
    std::vector<int> corners{chain.front()};
    for (size_t i = 1; i + 1 < chain.size(); ++i) {
        const int a = chain[i - 1], b = chain[i], c = chain[i + 1];
        const bool straight = b % width - a % width == c % width - b % width && b / width - a / width == c / width - b / width;
        if (!straight) corners.push_back(b);
    }
    if (chain.size() > 1) corners.push_back(chain.back());

    std::vector<glm::vec3> points;
    points.reserve(corners.size() + 2);
    const float height = graph.scannedLayout().center.y;
    // The real start and goal where they stand on walkable ground, else their nodes.
    points.push_back(graph.walkableAt(start) ? glm::vec3(start.x, height, start.z) : startNode->position);
    for (size_t i = 1; i + 1 < corners.size(); ++i) points.push_back(graph.nodePosition(corners[i] % width, corners[i] / width));
    points.push_back(graph.walkableAt(goal) ? glm::vec3(goal.x, height, goal.z) : goalNode->position);

    // Pull the string: keep a point only where the line from the last kept one is blocked.
    path.points.push_back(points.front());
    size_t anchor = 0;
    for (size_t i = 2; i < points.size(); ++i) {
        if (!clearLine(graph, points[anchor], points[i])) {
            path.points.push_back(points[i - 1]);
            anchor = i - 1;
        }
    }
    if (points.size() > 1) path.points.push_back(points.back());
    path.found = true;
    return path;
}

}  // namespace engine
