#include "engine/nav/PathSearch.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cmath>
#include <limits>
#include <new>

namespace engine {

namespace {

constexpr float kDiagonal = 1.41421356f;

float octile(int dx, int dz) {
    dx = std::abs(dx);
    dz = std::abs(dz);
    return static_cast<float>(std::max(dx, dz)) + (kDiagonal - 1.f) * static_cast<float>(std::min(dx, dz));
}

constexpr int kDx[8] = {1, -1, 0, 0, 1, 1, -1, -1};
constexpr int kDz[8] = {0, 0, 1, -1, 1, -1, 1, -1};

// n / d by one multiplication, exact for every n below 2^24 and d below 2^16 (n * d < 2^40).
struct Divider {
    explicit Divider(int d) : magic((uint64_t{1} << 40) / static_cast<uint64_t>(d) + 1) {}
    int operator()(int n) const { return static_cast<int>((static_cast<uint64_t>(n) * magic) >> 40); }
    uint64_t magic;
};

}  // namespace

// Where each node's record is, and making it. The row layout keeps one array in grid order
// with a margin of records around it, so that the records of all eight moves can be read before
// knowing which are allowed (a move off the grid reads a record of the margin, never stamped,
// and is not taken).
struct PathSearch::RowLayout {
    RowLayout(PathSearch& search, int width, int depth) : width(width), byWidth(width) {
        for (int k = 0; k < 8; ++k) step[k] = kDz[k] * width + kDx[k];
        const size_t margin = static_cast<size_t>(width) + 1;
        if (search._recordsWidth != width || search._recordsDepth != depth || !search._records) {
            // Allocated zeroed: a stamp of 0 is no search's.
            search._records.reset(static_cast<Record*>(std::calloc(static_cast<size_t>(width) * static_cast<size_t>(depth) + 2 * margin, sizeof(Record))));
            if (!search._records) throw std::bad_alloc();
            search.forgetTiles();
            search._recordsWidth = width;
            search._recordsDepth = depth;
        }
        records = search._records.get() + margin;
    }
    Record& at(int record) const { return records[record]; }
    int claim(int x, int z) { return z * width + x; }
    // The k-th move's record from `record` at (x, z): to read, and to fill or change.
    const Record& peek(int record, int, int, int k) const { return records[record + step[k]]; }
    int take(int record, int, int, int k) { return record + step[k]; }
    void cell(int record, int& x, int& z) const {
        z = byWidth(record);
        x = record - z * width;
    }
    int width;
    Divider byWidth;
    int step[8];
    Record* records;
};

// The tile layout keeps the records of 16 x 16 nodes together, one block a tile, made when the
// search first reaches into the tile and kept for the next search; a tile never reached reads
// as one shared blank block. A record is its block's number and its place in the block. One
// tile of margin on every side.
struct PathSearch::TileLayout {
    TileLayout(PathSearch& search, int width, int depth)
        : search(search), tilesX(((width + TileMask) >> TileShift) + 2), byTiles(tilesX) {
        if (search._recordsWidth != width || search._recordsDepth != depth || search._tileRecords.empty()) {
            search._records.reset();
            search.forgetTiles();
            if (!search._blank) search._blank = std::make_unique<Record[]>(TileNodes);
            search._tileRecords.assign(static_cast<size_t>(tilesX) * static_cast<size_t>(((depth + TileMask) >> TileShift) + 2), search._blank.get());
            search._tileBlock.assign(search._tileRecords.size(), -1);
            search._recordsWidth = width;
            search._recordsDepth = depth;
        }
    }
    Record& at(int record) const { return search._blockRecords[static_cast<size_t>(record >> (2 * TileShift))][record & (TileNodes - 1)]; }
    int claim(int x, int z) {
        const int mx = x + TileSide, mz = z + TileSide;
        const size_t tile = static_cast<size_t>((mz >> TileShift) * tilesX + (mx >> TileShift));
        int block = search._tileBlock[tile];
        if (block < 0) {
            block = static_cast<int>(search._blocks.size());
            search._blocks.push_back(std::make_unique<Record[]>(TileNodes));
            search._blockRecords.push_back(search._blocks.back().get());
            search._blockTile.push_back(static_cast<int>(tile));
            search._tileBlock[tile] = block;
            search._tileRecords[tile] = search._blocks.back().get();
        }
        return block << (2 * TileShift) | (mz & TileMask) << TileShift | (mx & TileMask);
    }
    const Record& peek(int, int x, int z, int k) const {
        const int mx = x + kDx[k] + TileSide, mz = z + kDz[k] + TileSide;
        return search._tileRecords[static_cast<size_t>((mz >> TileShift) * tilesX + (mx >> TileShift))][(mz & TileMask) << TileShift | (mx & TileMask)];
    }
    int take(int, int x, int z, int k) { return claim(x + kDx[k], z + kDz[k]); }
    void cell(int record, int& x, int& z) const {
        const int tile = search._blockTile[static_cast<size_t>(record >> (2 * TileShift))];
        const int tileZ = byTiles(tile);
        x = ((tile - tileZ * tilesX) << TileShift | (record & TileMask)) - TileSide;
        z = (tileZ << TileShift | ((record >> TileShift) & TileMask)) - TileSide;
    }
    static constexpr int TileSide = 1 << TileShift, TileMask = TileSide - 1, TileNodes = TileSide * TileSide;
    PathSearch& search;
    int tilesX;
    Divider byTiles;
};

void PathSearch::forgetTiles() {
    _tileRecords.clear();
    _tileBlock.clear();
    _blocks.clear();
    _blockRecords.clear();
    _blockTile.clear();
}

// The open list is a binary heap that knows where each record sits in it, so a node reached
// again by a shorter way moves up in place instead of being pushed twice. First out: the
// smallest f (the heuristic's small excess already settles ties toward the goal).
bool PathSearch::before(const OpenEntry& a, const OpenEntry& b) { return a.f < b.f; }

// `e` climbs from the hole at i to its place. It comes as a value: read back from the hole just
// written, it would wait on the store (two halves written, one whole read).
template <class Layout>
inline void PathSearch::siftUp(OpenEntry* heap, const Layout& at, size_t i, OpenEntry e) {
    while (i > 0) {
        const size_t parent = (i - 1) / 2;
        if (!before(e, heap[parent])) break;
        heap[i] = heap[parent];
        at.at(heap[i].record).heapPos = static_cast<int>(i);
        i = parent;
    }
    heap[i] = e;
    at.at(e.record).heapPos = static_cast<int>(i);
}

// Takes the first of the n entries out (n then counts one fewer). The hole left at the top sinks
// along the smaller children to the bottom, and the last entry climbs back from there past every
// entry not smaller than it: the same heap a sift-down from the top would leave, with one
// comparison a level instead of two and the choice of child made without a branch. Where both
// levels below are full it sinks two levels a step, comparing the grandchildren while the
// children are compared, so the loads of a step do not wait on each other.
template <class Layout>
inline PathSearch::OpenEntry PathSearch::popFirst(OpenEntry* heap, size_t& n, const Layout& at) {
    const OpenEntry first = heap[0];
    const OpenEntry last = heap[--n];
    if (n == 0) return first;
    auto fill = [&](size_t hole, size_t from) {
        heap[hole] = heap[from];
        at.at(heap[hole].record).heapPos = static_cast<int>(hole);
    };
    size_t i = 0;
    while (4 * i + 6 < n) {
        const size_t child = 2 * i + 1, grand = 4 * i + 3;
        const size_t right = static_cast<size_t>(before(heap[child + 1], heap[child]));
        const size_t underLeft = static_cast<size_t>(before(heap[grand + 1], heap[grand]));
        const size_t underRight = static_cast<size_t>(before(heap[grand + 3], heap[grand + 2]));
        const size_t next = child + right;
        const size_t below = grand + 2 * right + (right != 0 ? underRight : underLeft);
        fill(i, next);
        fill(next, below);
        i = below;
    }
    for (size_t child = 2 * i + 1; child < n; child = 2 * i + 1) {
        if (child + 1 < n) child += static_cast<size_t>(before(heap[child + 1], heap[child]));
        fill(i, child);
        i = child;
    }
    while (i > 0) {
        const size_t parent = (i - 1) / 2;
        if (before(heap[parent], last)) break;
        fill(i, parent);
        i = parent;
    }
    heap[i] = last;
    at.at(last.record).heapPos = static_cast<int>(i);
    return first;
}

// A diagonal move needs both straight moves beside it (no corner cutting); the flags are 1 or 0.
inline unsigned PathSearch::movesFrom(const uint8_t* open, int width, int depth, int x, int z) {
    const uint8_t* c = open + static_cast<ptrdiff_t>(z) * width + x;
    ptrdiff_t r = 1, l = -1, a = width, b = -static_cast<ptrdiff_t>(width);
    unsigned right = 1, left = 1, ahead = 1, back = 1;
    if (static_cast<unsigned>(x - 1) >= static_cast<unsigned>(width - 2) || static_cast<unsigned>(z - 1) >= static_cast<unsigned>(depth - 2)) {
        // On the grid's edge: a side off the grid reads the node itself and counts as closed.
        right = x + 1 < width, left = x > 0, ahead = z + 1 < depth, back = z > 0;
        r = right ? r : 0, l = left ? l : 0, a = ahead ? a : 0, b = back ? b : 0;
    }
    const unsigned e = right & c[r], w = left & c[l], n = ahead & c[a], s = back & c[b];
    const unsigned ne = e & n & c[a + r], se = e & s & c[b + r], nw = w & n & c[a + l], sw = w & s & c[b + l];
    return e | w << 1 | n << 2 | s << 3 | ne << 4 | se << 5 | nw << 6 | sw << 7;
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

// The search proper, for one way of laying out the records: the goal's record, else -1.
template <class Layout>
int PathSearch::search(const GridGraph& graph, Layout& at, int startX, int startZ, int goalX, int goalZ) {
    const int width = graph.scannedLayout().width;
    const int depth = graph.scannedLayout().depth;
    const uint8_t* open = graph.walkableNodes();
    // The octile distance, a thousandth over: among the many paths of equal length on an open
    // grid it goes for the one nearest the goal instead of widening over all of them (paths stay
    // within 0.1 % of the shortest).
    auto h = [&](int x, int z) { return 1.001f * octile(x - goalX, z - goalZ); };
    static constexpr float kCost[8] = {1.f, 1.f, 1.f, 1.f, kDiagonal, kDiagonal, kDiagonal, kDiagonal};
    const uint32_t stamp = _stamp;
    // The heap through a plain pointer, kept as long as it ever was (n entries in use).
    size_t n = 0;
    OpenEntry* heap = _open.data();
    auto push = [&](OpenEntry e) {
        if (n == _open.size()) {
            _open.resize(std::max<size_t>(64, 2 * n));
            heap = _open.data();
        }
        ++n;
        siftUp(heap, at, n - 1, e);
    };
    const int startRecord = at.claim(startX, startZ), goalRecord = at.claim(goalX, goalZ);
    at.at(startRecord) = {stamp, 0, 0.f, -1};
    push({h(startX, startZ), startRecord});
    int expanded = 0, found = -1;
    while (n != 0) {
        const int current = popFirst(heap, n, at).record;
        Record& expanding = at.at(current);
        const float currentG = expanding.g;
        expanding.g = -std::numeric_limits<float>::infinity();  // expanded: no way is shorter
        ++expanded;
        if (current == goalRecord) {
            found = current;
            break;
        }
        int cx = 0, cz = 0;
        at.cell(current, cx, cz);
        // Every neighbour's record is read first, without a branch and while the moves allowed
        // are worked out: the allowed moves that change something are a node not reached yet and
        // one waiting that is reached the shorter way (an expanded node's g is below every way).
        const unsigned moves = movesFrom(open, width, depth, cx, cz);
        unsigned changes = 0;
#pragma GCC unroll 8
        for (int k = 0; k < 8; ++k) {
            const Record& known = at.peek(current, cx, cz, k);
            const float g = currentG + kCost[k];
            changes |= static_cast<unsigned>((known.stamp != stamp) | (g < known.g)) << k;
        }
        changes &= moves;
        for (; changes != 0; changes &= changes - 1) {
            const int k = std::countr_zero(changes);
            const int r = at.take(current, cx, cz, k);
            const float g = currentG + kCost[k];
            const OpenEntry e{g + h(cx + kDx[k], cz + kDz[k]), r};
            Record& known = at.at(r);
            if (known.stamp != stamp) {
                known = {stamp, 0, g, current};
                push(e);
            } else {
                // A shorter way to a node already waiting: it moves up in place.
                known.g = g;
                known.parent = current;
                siftUp(heap, at, static_cast<size_t>(known.heapPos), e);
            }
        }
    }
    _expanded = expanded;
    return found;
}

template <class Layout>
void PathSearch::chainTo(const Layout& at, int goalRecord, int width) {
    _chain.clear();
    for (int r = goalRecord; r != -1; r = at.at(r).parent) {
        int x = 0, z = 0;
        at.cell(r, x, z);
        _chain.push_back(z * width + x);
    }
    std::reverse(_chain.begin(), _chain.end());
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
    const int width = graph.scannedLayout().width, depth = graph.scannedLayout().depth;
    // A wrapped stamp could match old records again: they are made anew, as for another grid.
    if (++_stamp == 0) {
        _records.reset();
        forgetTiles();
        _stamp = 1;
    }
    _expanded = 0;
    bool reached = false;
    if (width * depth > DenseMaxNodes) {
        TileLayout at(*this, width, depth);
        const int goalRecord = search(graph, at, startNode->x, startNode->z, goalNode->x, goalNode->z);
        if ((reached = goalRecord >= 0)) chainTo(at, goalRecord, width);
    } else {
        RowLayout at(*this, width, depth);
        const int goalRecord = search(graph, at, startNode->x, startNode->z, goalNode->x, goalNode->z);
        if ((reached = goalRecord >= 0)) chainTo(at, goalRecord, width);
    }
    if (!reached) {
        path.error = "the goal cannot be reached from the start";
        return path;
    }

    // The node chain from start to goal, keeping only its ends and the nodes where it turns.
    const std::vector<int>& chain = _chain;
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
