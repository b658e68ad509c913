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
#include <cstdlib>
#include <memory>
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

    // Grids up to this many nodes keep their records row by row; bigger grids keep them in
    // tiles of 16 x 16 nodes, so a search touches memory in proportion to what it reaches.
    static constexpr int DenseMaxNodes = 1 << 18;

private:
    // What the search knows of a node it reached (16 bytes), kept between searches and never
    // cleared: a stamp tells this search's records.
    struct Record {
        uint32_t stamp;  // == _stamp when the record is this search's
        int heapPos;     // where it waits in _open, while it waits
        float g;         // -infinity once expanded
        int parent;      // record of the node it was reached from; -1 for the start
    };
    struct OpenEntry {
        float f;
        int record;  // its g is the record's
    };
    struct FreeRecords {
        void operator()(Record* r) const { std::free(r); }
    };
    // Where node (x, z)'s record is: in one array row by row (grids up to DenseMaxNodes), or in
    // blocks of 16 x 16 nodes made as the search reaches them.
    struct RowLayout;
    struct TileLayout;
    static constexpr int TileShift = 4;

    void forgetTiles();
    // The search itself, expanding from the start until the goal: the goal's record, else -1.
    template <class Layout>
    int search(const GridGraph& graph, Layout& at, int startX, int startZ, int goalX, int goalZ);
    // _chain: the nodes (row by row indices) from the start to the goal's record.
    template <class Layout>
    void chainTo(const Layout& at, int goalRecord, int width);
    static bool before(const OpenEntry& a, const OpenEntry& b);
    template <class Layout>
    static void siftUp(OpenEntry* heap, const Layout& at, size_t i, OpenEntry e);
    template <class Layout>
    static OpenEntry popFirst(OpenEntry* heap, size_t& n, const Layout& at);
    // Bit k set: the k-th of the eight moves from (x, z) (four straight, then four diagonal) is
    // allowed.
    static unsigned movesFrom(const uint8_t* open, int width, int depth, int x, int z);

    int _recordsWidth = 0, _recordsDepth = 0;  // the grid the records are laid out for
    // Rows: one record per node and a margin, allocated zeroed.
    std::unique_ptr<Record[], FreeRecords> _records;
    // Tiles: each tile's block (the blank one until reached) and its number, -1 for none; each
    // block's records and tile.
    std::vector<Record*> _tileRecords;
    std::vector<int> _tileBlock;
    std::vector<std::unique_ptr<Record[]>> _blocks;
    std::vector<Record*> _blockRecords;
    std::vector<int> _blockTile;
    std::unique_ptr<Record[]> _blank;
    std::vector<OpenEntry> _open;  // binary heap (its first entries; the search counts them)
    std::vector<int> _chain;
    std::vector<int> _corners;
    uint32_t _stamp = 0;
    int _expanded = 0;
};

}  // namespace engine
