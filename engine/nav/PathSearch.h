#pragma once
// A* over a grid graph's walkable nodes: eight neighbours, a diagonal step only where both
// cells beside it are walkable (no corner cutting), costs 1 and sqrt 2 per cell with the octile
// distance as the heuristic. The start and the goal snap to their nearest walkable nodes; the
// node path is then pulled straight wherever the grid has a clear line between its points.
//
// A goal that no walkable route reaches is a failed search with its reason, never a partial
// path. The search keeps its work arrays between calls (one instance per caller and thread);
// what a search costs follows the nodes it reaches, not the grid's size.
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

    // Grids up to this many nodes keep one record per node (20 bytes each, made when the grid's
    // size changes and never cleared: a stamp tells this search's records); bigger grids keep
    // only the records of the nodes reached.
    static constexpr int DenseMaxNodes = 1 << 18;

private:
    // What the search knows of a node it reached. On a small grid the record of node n is
    // _records[n]; on a big one the records are kept in the order reached and found by node
    // through an open-addressed table, so a search touches memory in proportion to what it
    // expands, whatever the grid's size. Either way a search forgets the last one in constant
    // time.
    struct Record {
        int node;
        int parent;   // record of the node it was reached from; -1 for the start
        float g;
        int heapPos;  // where it waits in _open; -1 once expanded
        uint32_t stamp;  // small grids: == _stamp when the record is this search's
    };
    struct Slot {
        uint32_t stamp;  // == _stamp: holds a node of this search
        int node;
        int record;
    };
    struct OpenEntry {
        float f;
        int record;  // its g is the record's
    };
    void prepare(int nodeCount);
    size_t slotOf(int node) const;
    // The node's record, else -1; `slot` is where the table keeps it or would (big grids). Dense:
    // one record per node.
    template <bool Dense>
    int recordOf(int node, size_t& slot) const;
    template <bool Dense>
    int addRecord(size_t slot, int node, int parent, float g);
    // The search itself, expanding from the start until the goal: the goal's record, else -1.
    template <bool Dense>
    int search(const GridGraph& graph, int startIndex, int goalIndex);
    void growTable();
    static bool before(const OpenEntry& a, const OpenEntry& b);
    void siftUp(size_t i);
    OpenEntry popFirst();
    // Bit k set: the k-th of the eight moves from (x, z) (four straight, then four diagonal) is
    // allowed.
    static unsigned movesFrom(const uint8_t* open, int width, int depth, int x, int z);

    std::vector<Record> _records;
    std::vector<Slot> _table;       // big grids: a power of two long, at most half full
    int _tableShift = 32;           // 32 - log2 of its size: a slot is the hash's top bits
    bool _dense = false;
    std::vector<OpenEntry> _open;   // binary heap
    std::vector<int> _chain;
    std::vector<int> _corners;
    uint32_t _stamp = 0;
    int _expanded = 0;
};

}  // namespace engine
