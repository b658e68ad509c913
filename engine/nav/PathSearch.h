#pragma once
// A* over a grid graph's walkable nodes: eight neighbours, a diagonal step only where both
// cells beside it are walkable (no corner cutting), costs 1 and sqrt 2 per cell with the octile
// distance as the heuristic. The start and the goal snap to their nearest walkable nodes; the
// node path is then pulled straight wherever the grid has a clear line between its points.
//
// A goal that no walkable route reaches is a failed search with its reason, never a partial
// path. The search keeps its work arrays between calls (one instance per caller and thread).
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/nav/GridGraph.h"
#include "engine/nav/NavPath.h"

namespace engine {

class PathSearch {
public:
    NavPath find(const GridGraph& graph, const glm::vec3& start, const glm::vec3& goal);

    // Nodes expanded by the last search (for tests and benches).
    int expandedNodes() const { return _expanded; }

    // Whether the straight segment between two points crosses only walkable cells.
    static bool clearLine(const GridGraph& graph, const glm::vec3& from, const glm::vec3& to);

private:
    struct OpenEntry {
        float f;
        float g;
        int node;
    };
    void prepare(size_t nodeCount);
    static bool before(const OpenEntry& a, const OpenEntry& b);
    void siftUp(size_t i);
    void siftDown(size_t i);

    std::vector<float> _g;
    std::vector<int> _parent;
    std::vector<uint32_t> _seen;    // == _stamp: g and parent are from this search
    std::vector<uint32_t> _closed;  // == _stamp: expanded in this search
    std::vector<OpenEntry> _open;   // binary heap
    std::vector<int> _heapPos;      // where a queued node sits in _open
    uint32_t _stamp = 0;
    int _expanded = 0;
};

}  // namespace engine
