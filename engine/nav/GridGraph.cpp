/*
 * Keeps a flat grid of walkable nodes that can be rescanned a slice at a time. Setters change only
 * the wanted layout; a scan copies it, fills a separate buffer and swaps that in when complete, so
 * queries keep answering from the last finished scan. Boxes that block nodes wait in a queue until
 * applyQueuedUpdates, which puts itself off while a scan is due and is then carried out by the
 * scan's end.
 */
#include "engine/nav/GridGraph.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/log/Log.h"

namespace engine {

void GridGraph::setCenter(const glm::vec3& center) { _layout.center = center; }

void GridGraph::setDimensions(int width, int depth, float nodeSize) {
    if (width > MaxNodesPerSide || depth > MaxNodesPerSide)
        Log::warning("[GridGraph] A grid of " + std::to_string(width) + " x " + std::to_string(depth) +
                     " cells is cut to at most " + std::to_string(MaxNodesPerSide) + " a side.");
    // Sizes are forced into range, so a width of 0 becomes 1. The lower bound on nodeSize below
    // keeps later divisions by it away from zero.
    _layout.width = std::clamp(width, 1, MaxNodesPerSide);
    _layout.depth = std::clamp(depth, 1, MaxNodesPerSide);
    _layout.nodeSize = std::isfinite(nodeSize) ? std::max(0.001f, nodeSize) : 1.f;
}

void GridGraph::scan() {
    // A scan already under way is carried on, not restarted.
    if (!_scanning) beginScan();
    while (!scanStep(std::numeric_limits<int>::max())) {
    }
    // A flush asked for while the scan was due comes now, on the final nodes.
    if (_flushRequested) applyQueuedUpdates();
}

void GridGraph::beginScan() {
    if (_scanning) return;
    _scanning = true;
    // The scan works on its own copy, so a setter called midway cannot put the buffer size and the
    // layout out of step.
    _scanLayout = _layout;
    _scanNodes.assign(static_cast<size_t>(_scanLayout.width) * static_cast<size_t>(_scanLayout.depth), 0);
    _scanNext = 0;
}

// Returns true once no scan is left to do. A 100 x 100 grid with a budget of 4000 takes three
// calls, handling 4000, 4000 and 2000 nodes.
bool GridGraph::scanStep(int nodeBudget) {
    while (_scanning) {
        // Without height or collision probes every node of a fresh scan is walkable.
        const size_t left = _scanNodes.size() - _scanNext;
        const size_t take = std::min(left, static_cast<size_t>(std::max(0, nodeBudget)));
        std::fill_n(_scanNodes.begin() + static_cast<std::ptrdiff_t>(_scanNext), take, uint8_t{1});
        _scanNext += take;
        nodeBudget -= static_cast<int>(take);
        if (_scanNext < _scanNodes.size()) return false;
        finishScan();
        // The layout changed while the scan ran: scan again on the one asked for last.
        if (_layout != _scanned) {
            beginScan();
            // Any budget left over goes straight into the new scan; without it the caller has to
            // come back.
            if (nodeBudget <= 0) return false;
        }
    }
    if (_flushRequested) applyQueuedUpdates();
    return true;
}

void GridGraph::finishScan() {
    _scanned = _scanLayout;
    // The swap replaces the whole grid at once. Nodes blocked by earlier boxes are walkable again
    // afterwards, because those boxes are no longer in the queue.
    _walkable.swap(_scanNodes);
    _scanNodes.clear();
    _scanNext = 0;
    _scanning = false;
    ++_scanCount;
}

void GridGraph::queueUnwalkable(const Bounds& box) {
    if (!box.empty()) _queued.push_back(box);
}

bool GridGraph::applyQueuedUpdates() {
    if (scanDue()) {
        // The boxes stay queued and the flag makes the end of the scan apply them; marking the old
        // grid now would be lost at the swap.
        _flushRequested = true;
        return false;
    }
    _flushRequested = false;
    applyBoxes();
    return true;
}

void GridGraph::applyBoxes() {
    const float size = _scanned.nodeSize;
    for (const Bounds& box : _queued) {
        // The grid is a flat sheet at the centre's height, so a box wholly above or below it
        // blocks nothing.
        if (box.min.y > _scanned.center.y || box.max.y < _scanned.center.y) continue;
        // Node x sits at origin + (x + 0.5) * size; take the indices whose node lies in the box.
        const float originX = _scanned.center.x - 0.5f * size * static_cast<float>(_scanned.width);
        const float originZ = _scanned.center.z - 0.5f * size * static_cast<float>(_scanned.depth);
        // With size 1, width 10 and centre 0, the origin is -5. A box from -1.2 to 1.2 gives
        // ceil(3.3) = 4 and floor(5.7) = 5, the nodes at -0.5 and 0.5. A box that covers no node
        // ends with x0 above x1, and the loops do nothing.
        const int x0 = std::max(0, static_cast<int>(std::ceil((box.min.x - originX) / size - 0.5f)));
        const int x1 = std::min(_scanned.width - 1, static_cast<int>(std::floor((box.max.x - originX) / size - 0.5f)));
        const int z0 = std::max(0, static_cast<int>(std::ceil((box.min.z - originZ) / size - 0.5f)));
        const int z1 = std::min(_scanned.depth - 1, static_cast<int>(std::floor((box.max.z - originZ) / size - 0.5f)));
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) _walkable[static_cast<size_t>(index(x, z))] = 0;
    }
    _queued.clear();
}

glm::vec3 GridGraph::nodePosition(int x, int z) const {
    const float size = _scanned.nodeSize;
    return {_scanned.center.x + (static_cast<float>(x) + 0.5f - 0.5f * static_cast<float>(_scanned.width)) * size,
            _scanned.center.y,
            _scanned.center.z + (static_cast<float>(z) + 0.5f - 0.5f * static_cast<float>(_scanned.depth)) * size};
}

GridNode GridGraph::node(int x, int z) const {
    GridNode n;
    n.x = x;
    n.z = z;
    n.position = nodePosition(x, z);
    n.walkable = walkable(x, z);
    return n;
}

// Gives the cell under the point, or the nearest border cell for a point outside: with width 10,
// an fx of 12 gives 9. It fails, leaving x and z alone, before the first finished scan or for a
// point that is not finite.
bool GridGraph::cellOf(const glm::vec3& point, int& x, int& z) const {
    if (_walkable.empty()) return false;
    const float size = _scanned.nodeSize;
    const float fx = (point.x - _scanned.center.x) / size + 0.5f * static_cast<float>(_scanned.width);
    const float fz = (point.z - _scanned.center.z) / size + 0.5f * static_cast<float>(_scanned.depth);
    if (!std::isfinite(fx) || !std::isfinite(fz)) return false;
    // Clamping comes before the cast because converting a float beyond the range of int is
    // undefined.
    x = static_cast<int>(std::clamp(std::floor(fx), 0.f, static_cast<float>(_scanned.width - 1)));
    z = static_cast<int>(std::clamp(std::floor(fz), 0.f, static_cast<float>(_scanned.depth - 1)));
    return true;
}

bool GridGraph::cellContaining(const glm::vec3& point, int& x, int& z) const {
    if (!cellOf(point, x, z)) return false;
    const glm::vec3 c = nodePosition(x, z);
    const float half = 0.5f * _scanned.nodeSize;
    // cellOf may have pulled the point in from outside, so its distance from the cell's centre
    // decides whether it really lies there.
    return std::abs(point.x - c.x) <= half && std::abs(point.z - c.z) <= half;
}

bool GridGraph::walkableAt(const glm::vec3& point) const {
    int x = 0, z = 0;
    return cellContaining(point, x, z) && walkable(x, z);
}

std::optional<GridNode> GridGraph::nearestWalkable(const glm::vec3& point) const {
    int cx = 0, cz = 0;
    if (!cellOf(point, cx, cz)) return std::nullopt;
    // A point outside the grid skips this shortcut, as its clamped border cell need not hold the
    // nearest walkable node.
    if (walkable(cx, cz) && cellContaining(point, cx, cz)) return node(cx, cz);
    // Rings of growing Chebyshev radius around the (clamped) cell: a node r cells out is at least
    // r cells from that cell's centre, so the search stops once that bound passes the best found.
    const float size = _scanned.nodeSize;
    // Enough rings to cover the whole grid even from a corner.
    const int maxRing = std::max(_scanned.width, _scanned.depth);
    float best = std::numeric_limits<float>::max();
    int bx = -1, bz = -1;
    auto consider = [&](int x, int z) {
        // Rings run past the grid's edges, so this relies on walkable to turn such cells down.
        if (!walkable(x, z)) return;
        const glm::vec3 p = nodePosition(x, z);
        const float dx = p.x - point.x, dz = p.z - point.z;
        const float d = dx * dx + dz * dz;
        if (d < best) {
            best = d;
            bx = x;
            bz = z;
        }
    };
    const glm::vec3 c = nodePosition(cx, cz);
    const float offset = std::sqrt((c.x - point.x) * (c.x - point.x) + (c.z - point.z) * (c.z - point.z));
    for (int r = 0; r <= maxRing; ++r) {
        if (bx >= 0) {
            // The point may sit off the cell's centre, so offset is taken from the bound: at size
            // 1 and offset 0.3, ring 2 is at least 1.7 away.
            const float ringDistance = std::max(0.f, static_cast<float>(r) * size - offset);
            if (ringDistance * ringDistance > best) break;
        }
        if (r == 0) {
            consider(cx, cz);
            continue;
        }
        for (int x = cx - r; x <= cx + r; ++x) {
            consider(x, cz - r);
            consider(x, cz + r);
        }
        // The corners are left out because the rows above already covered them.
        for (int z = cz - r + 1; z <= cz + r - 1; ++z) {
            consider(cx - r, z);
            consider(cx + r, z);
        }
    }
    if (bx < 0) return std::nullopt;
    return node(bx, bz);
}

}  // namespace engine
