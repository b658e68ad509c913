#include "engine/nav/PathSearch.h"

#include <algorithm>
#include <bit>
#include <cstddef>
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

constexpr size_t kFirstTableSize = 1024;

}  // namespace

// The open list is a binary heap that knows where each record sits in it, so a node reached
// again by a shorter way moves up in place instead of being pushed twice. First out: the
// smallest f (the heuristic's small excess already settles ties toward the goal).
bool PathSearch::before(const OpenEntry& a, const OpenEntry& b) { return a.f < b.f; }

void PathSearch::siftUp(size_t i) {
    const OpenEntry e = _open[i];
    while (i > 0) {
        const size_t parent = (i - 1) / 2;
        if (!before(e, _open[parent])) break;
        _open[i] = _open[parent];
        _records[static_cast<size_t>(_open[i].record)].heapPos = static_cast<int>(i);
        i = parent;
    }
    _open[i] = e;
    _records[static_cast<size_t>(e.record)].heapPos = static_cast<int>(i);
}

// Takes the first entry out. The hole left at the top sinks along the smaller children to the
// bottom, and the last entry climbs back from there past every entry not smaller than it: the
// same heap a sift-down from the top would leave, with one comparison a level instead of two
// and the choice of child made without a branch.
PathSearch::OpenEntry PathSearch::popFirst() {
    const OpenEntry first = _open.front();
    const OpenEntry last = _open.back();
    _open.pop_back();
    const size_t n = _open.size();
    if (n == 0) return first;
    OpenEntry* heap = _open.data();
    size_t i = 0;
    for (size_t child = 1; child < n; child = 2 * i + 1) {
        if (child + 1 < n) child += static_cast<size_t>(before(heap[child + 1], heap[child]));
        heap[i] = heap[child];
        _records[static_cast<size_t>(heap[i].record)].heapPos = static_cast<int>(i);
        i = child;
    }
    while (i > 0) {
        const size_t parent = (i - 1) / 2;
        if (before(heap[parent], last)) break;
        heap[i] = heap[parent];
        _records[static_cast<size_t>(heap[i].record)].heapPos = static_cast<int>(i);
        i = parent;
    }
    heap[i] = last;
    _records[static_cast<size_t>(last.record)].heapPos = static_cast<int>(i);
    return first;
}

namespace {

constexpr int kDx[8] = {1, -1, 0, 0, 1, 1, -1, -1};
constexpr int kDz[8] = {0, 0, 1, -1, 1, -1, 1, -1};

}  // namespace

// A diagonal move needs both straight moves beside it (no corner cutting).
unsigned PathSearch::movesFrom(const uint8_t* open, int width, int depth, int x, int z) {
    const uint8_t* c = open + static_cast<ptrdiff_t>(z) * width + x;
    const bool left = x > 0, right = x + 1 < width, back = z > 0, ahead = z + 1 < depth;
    const unsigned e = right && c[1] != 0, w = left && c[-1] != 0;
    const unsigned n = ahead && c[width] != 0, s = back && c[-width] != 0;
    const unsigned ne = e & n && c[width + 1] != 0, se = e & s && c[1 - width] != 0;
    const unsigned nw = w & n && c[width - 1] != 0, sw = w & s && c[-width - 1] != 0;
    return e | w << 1 | n << 2 | s << 3 | ne << 4 | se << 5 | nw << 6 | sw << 7;
}

void PathSearch::prepare(int nodeCount) {
    const bool dense = nodeCount <= DenseMaxNodes;
    if (dense != _dense || (dense && _records.size() != static_cast<size_t>(nodeCount))) {
        _records.clear();
        _records.shrink_to_fit();
        if (dense) _records.resize(static_cast<size_t>(nodeCount), Record{0, -1, 0.f, 0, 0});
        _dense = dense;
    }
    if (!_dense && _table.empty()) {
        _table.assign(kFirstTableSize, Slot{0, 0, 0});
        _tableShift = 32 - std::countr_zero(kFirstTableSize);
    }
    if (++_stamp == 0) {  // wrapped: old stamps could match again
        for (Slot& s : _table) s.stamp = 0;
        for (Record& r : _records) r.stamp = 0;
        _stamp = 1;
    }
    if (!_dense) _records.clear();
    _open.clear();
    _expanded = 0;
}

// The node's slot: the one holding it, else the empty one where it would go.
size_t PathSearch::slotOf(int node) const {
    // Fibonacci hashing: the product's top bits, which every bit of the node stirs (its low bits
    // would follow the column alone).
    const size_t mask = _table.size() - 1;
    size_t i = (static_cast<uint32_t>(node) * 2654435761u) >> _tableShift;
    while (_table[i].stamp == _stamp && _table[i].node != node) i = (i + 1) & mask;
    return i;
}

template <bool Dense>
int PathSearch::recordOf(int node, size_t& slot) const {
    if constexpr (Dense) {
        return _records[static_cast<size_t>(node)].stamp == _stamp ? node : -1;
    } else {
        slot = slotOf(node);
        return _table[slot].stamp == _stamp ? _table[slot].record : -1;
    }
}

template <bool Dense>
int PathSearch::addRecord(size_t slot, int node, int parent, float g) {
    if constexpr (Dense) {
        _records[static_cast<size_t>(node)] = {node, parent, g, 0, _stamp};
        return node;
    } else {
        const int record = static_cast<int>(_records.size());
        _records.push_back({node, parent, g, 0, _stamp});
        _table[slot] = {_stamp, node, record};
        return record;
    }
}

// Twice the slots, every record of this search placed again; the table then stays that big.
void PathSearch::growTable() {
    _table.assign(_table.size() * 2, Slot{0, 0, 0});
    --_tableShift;
    for (size_t r = 0; r < _records.size(); ++r) {
        const int node = _records[r].node;
        _table[slotOf(node)] = {_stamp, node, static_cast<int>(r)};
    }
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

// The search proper, for one way of keeping records: the goal's record, else -1.
template <bool Dense>
int PathSearch::search(const GridGraph& graph, int startIndex, int goalIndex) {
    const int width = graph.scannedLayout().width;
    const int depth = graph.scannedLayout().depth;
    const uint8_t* open = graph.walkableNodes();
    const int goalX = goalIndex % width, goalZ = goalIndex / width;
    // The octile distance, a thousandth over: among the many paths of equal length on an open
    // grid it goes for the one nearest the goal instead of widening over all of them (paths stay
    // within 0.1 % of the shortest).
    auto h = [&](int x, int z) { return 1.001f * octile(x - goalX, z - goalZ); };
    size_t startSlot = 0;
    recordOf<Dense>(startIndex, startSlot);
    _open.push_back({h(startIndex % width, startIndex / width), addRecord<Dense>(startSlot, startIndex, -1, 0.f)});
    int step[8];  // index offset of each move
    for (int k = 0; k < 8; ++k) step[k] = kDz[k] * width + kDx[k];
    while (!_open.empty()) {
        const int current = popFirst().record;
        Record& expanded = _records[static_cast<size_t>(current)];
        expanded.heapPos = -1;
        ++_expanded;
        const int node = expanded.node;
        const float currentG = expanded.g;
        if (node == goalIndex) return current;
        // Room for the eight neighbours first: growing moves the slots, not the records.
        if (!Dense && (_records.size() + 8) * 2 > _table.size()) growTable();
        const int cx = node % width, cz = node / width;
        for (unsigned moves = movesFrom(open, width, depth, cx, cz); moves != 0; moves &= moves - 1) {
            const int k = std::countr_zero(moves);
            const int ni = node + step[k];
            const float g = currentG + (k >= 4 ? kDiagonal : 1.f);
            size_t slot = 0;
            if (const int record = recordOf<Dense>(ni, slot); record >= 0) {
                Record& known = _records[static_cast<size_t>(record)];
                if (known.heapPos < 0 || known.g <= g) continue;  // expanded, or reached as cheaply
                // A shorter way to a node already waiting: it moves up in place.
                known.g = g;
                known.parent = current;
                const auto at = static_cast<size_t>(known.heapPos);
                _open[at] = {g + h(cx + kDx[k], cz + kDz[k]), record};
                siftUp(at);
            } else {
                _open.push_back({g + h(cx + kDx[k], cz + kDz[k]), addRecord<Dense>(slot, ni, current, g)});
                siftUp(_open.size() - 1);
            }
        }
    }
    return -1;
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
    prepare(graph.nodeCount());

    const int goalRecord = _dense ? search<true>(graph, startIndex, goalIndex) : search<false>(graph, startIndex, goalIndex);
    if (goalRecord < 0) {
        path.error = "the goal cannot be reached from the start";
        return path;
    }

    // The node chain from start to goal, keeping only its ends and the nodes where it turns.
    std::vector<int>& chain = _chain;
    chain.clear();
    for (int r = goalRecord; r != -1; r = _records[static_cast<size_t>(r)].parent) chain.push_back(_records[static_cast<size_t>(r)].node);
    std::reverse(chain.begin(), chain.end());
    std::vector<int>& corners = _corners;
    corners.assign(1, chain.front());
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
