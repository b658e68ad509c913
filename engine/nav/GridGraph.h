#pragma once
// A flat walking grid on the XZ plane: width x depth square cells of nodeSize around a centre,
// one node at the middle of each cell, all at the centre's height. A scan rebuilds the nodes
// from the layout (every node walkable); box updates then mark nodes not walkable.
//
// The layout the caller sets and the layout the nodes follow are kept apart: setCenter and
// setDimensions take effect at the next scan. A layout set while a scan runs is not lost: the
// running scan finishes on the layout it started with and the graph scans again on the new one
// right after it, so the nodes always end on the last layout asked for. Box updates queued while
// a scan runs or is due wait for it too (a scan would wipe them), then apply on the new nodes.
//
// Queries (nodes, nearest walkable node) always answer from the last finished scan, also while
// a scan is running. Main thread only.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/mesh/Bounds.h"

namespace engine {

struct GridLayout {
    glm::vec3 center{0.f};
    int width = 0;   // cells along x
    int depth = 0;   // cells along z
    float nodeSize = 1.f;
    bool operator==(const GridLayout&) const = default;
};

struct GridNode {
    int x = 0;
    int z = 0;
    glm::vec3 position{0.f};
    bool walkable = false;
};

class GridGraph {
public:
    // Most cells along either side: a bigger request is cut to it (and logged) rather than
    // allocating without bound.
    static constexpr int MaxNodesPerSide = 4096;

    // Layout for the next scan. Sizes below 1 cell count as 1; a node size is at least 0.001.
    void setCenter(const glm::vec3& center);
    void setDimensions(int width, int depth, float nodeSize);
    const GridLayout& layout() const { return _layout; }
    glm::vec3 center() const { return _layout.center; }
    int width() const { return _layout.width; }
    int depth() const { return _layout.depth; }
    float nodeSize() const { return _layout.nodeSize; }

    // The layout the current nodes were scanned on, and their count (0 before the first scan).
    const GridLayout& scannedLayout() const { return _scanned; }
    int nodeCount() const { return static_cast<int>(_walkable.size()); }
    int scanCount() const { return _scanCount; }

    // Scans now: finishes a running scan, then scans again while the layout differs from the
    // scanned one, then applies queued updates whose flush was asked for.
    void scan();
    // Starts a scan to be advanced by scanStep (restarts nothing when one is already running).
    void beginScan();
    // Builds up to `nodeBudget` nodes of the running scan; true when no scan is left running.
    bool scanStep(int nodeBudget);
    bool isScanning() const { return _scanning; }
    // A scan runs, or the layout asked for is not the one the nodes follow.
    bool scanDue() const { return _scanning || _layout != _scanned; }

    // Box updates: nodes whose position lies in the box become not walkable.
    void queueUnwalkable(const Bounds& box);
    size_t queuedUpdateCount() const { return _queued.size(); }
    // Applies the queued boxes now; while a scan is due they wait for it and this answers false.
    bool applyQueuedUpdates();

    // Nodes of the last finished scan.
    bool inside(int x, int z) const { return x >= 0 && z >= 0 && x < _scanned.width && z < _scanned.depth; }
    int index(int x, int z) const { return z * _scanned.width + x; }
    bool walkable(int x, int z) const { return inside(x, z) && _walkable[static_cast<size_t>(index(x, z))] != 0; }
    bool walkableAt(const glm::vec3& point) const;
    // One flag per node, row by row along x (for tight loops).
    const uint8_t* walkableNodes() const { return _walkable.data(); }
    GridNode node(int x, int z) const;
    glm::vec3 nodePosition(int x, int z) const;
    // The cell under a point (x, z), clamped into the grid; false when there are no nodes.
    bool cellOf(const glm::vec3& point, int& x, int& z) const;
    bool cellContaining(const glm::vec3& point, int& x, int& z) const;
    // The walkable node closest to the point on the XZ plane; none when no node is walkable.
    std::optional<GridNode> nearestWalkable(const glm::vec3& point) const;

private:
    void finishScan();
    void applyBoxes();

    // Asked for:
    GridLayout _layout;
    std::vector<Bounds> _queued;
    bool _flushRequested = false;
    // Scanned (what the queries read):
    GridLayout _scanned;
    std::vector<uint8_t> _walkable;
    int _scanCount = 0;
    // The scan in progress:
    bool _scanning = false;
    GridLayout _scanLayout;
    std::vector<uint8_t> _scanNodes;
    size_t _scanNext = 0;
};

}  // namespace engine
