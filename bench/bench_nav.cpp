// Path search on the largest mall grid (512 x 48 cells of 0.5) from one corner to the other,
// open, with the ten plots, and weaving round rows of plots (budget 1 ms), the weaving search
// also beside a plain flood of the same grid (the machine's pace for this much grid); a diagonal across
// the largest grid there is (4096 x 4096, 4,096 nodes expanded) beside its floor, the same
// 4,096 expansions as 64 searches across a 64 x 64 grid (a search costs what it expands, not
// the grid's size); one avoidance step of 32 walkers, and the walking system's whole frame for
// 32 walkers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/BenchStats.h"
#include "engine/nav/AvoidanceAgent.h"
#include "engine/nav/AvoidanceSimulator.h"
#include "engine/nav/GridGraph.h"
#include "engine/nav/PathFollower.h"
#include "engine/nav/PathSearch.h"
#include "engine/nav/Pathfinder.h"
#include "engine/globals/GlobalResets.h"
#include "engine/scene/GameObject.h"

namespace {

// 0: open; 1: ten 6 x 6 plots in two rows beside the boulevard; 2: a stress case, rows of three
// plots (6 x 18 units) from alternate sides every 12 units that the walk must weave round.
engine::GridGraph mallGrid(int layout) {
    engine::GridGraph g;
    g.setDimensions(512, 48, 0.5f);  // 256 x 24 units around the origin
    g.scan();
    for (int i = 0; layout == 1 && i < 10; ++i)
        g.queueUnwalkable(engine::Bounds::fromCenterExtents({-20.f + 8.f * static_cast<float>(i / 2), 1.f, i % 2 == 0 ? -5.f : 5.f},
                                                            {3.f, 2.f, 3.f}));
    for (int i = 0; layout == 2 && i < 20; ++i)
        g.queueUnwalkable(engine::Bounds::fromCenterExtents({-114.f + 12.f * static_cast<float>(i), 1.f, i % 2 == 0 ? -3.f : 3.f},
                                                            {3.f, 2.f, 9.f}));
    g.applyQueuedUpdates();
    return g;
}

void BM_PathCornerToCorner(benchmark::State& state) {
    const engine::GridGraph g = mallGrid(static_cast<int>(state.range(0)));
    engine::PathSearch search;
    const glm::vec3 from(-127.9f, 0.f, -11.9f), to(127.9f, 0.f, 11.9f);
    for (auto _ : state) {
        engine::NavPath p = search.find(g, from, to);
        if (!p.found) state.SkipWithError("no path");
        benchmark::DoNotOptimize(p);
    }
    state.counters["expanded"] = search.expandedNodes();
}
BENCHMARK(BM_PathCornerToCorner)->Arg(0)->Arg(1)->Arg(2)->ArgNames({"layout"})->Unit(benchmark::kMicrosecond)->Apply(bench::withMin);

// Every walkable node reached from `from` once, in breadth-first order through the four straight
// moves: the least work any search over the whole grid does. Answers how many it reached.
int floodCount(const engine::GridGraph& g, int from, std::vector<uint8_t>& seen, std::vector<int>& queue) {
    const int width = g.scannedLayout().width, depth = g.scannedLayout().depth;
    const uint8_t* open = g.walkableNodes();
    seen.assign(static_cast<size_t>(g.nodeCount()), 0);
    queue.clear();
    queue.push_back(from);
    seen[static_cast<size_t>(from)] = 1;
    for (size_t head = 0; head < queue.size(); ++head) {
        const int n = queue[head], x = n % width, z = n / width;
        const int next[4] = {x + 1 < width ? n + 1 : -1, x > 0 ? n - 1 : -1, z + 1 < depth ? n + width : -1, z > 0 ? n - width : -1};
        for (const int m : next)
            if (m >= 0 && open[m] != 0 && seen[static_cast<size_t>(m)] == 0) {
                seen[static_cast<size_t>(m)] = 1;
                queue.push_back(m);
            }
    }
    return static_cast<int>(queue.size());
}

// The weaving search timed beside the flood of the same grid in each iteration; "ratio" is the
// search's total over the flood's.
void BM_PathWeavingBesideFlood(benchmark::State& state) {
    const engine::GridGraph g = mallGrid(2);
    engine::PathSearch search;
    const glm::vec3 from(-127.9f, 0.f, -11.9f), to(127.9f, 0.f, 11.9f);
    int fromX = 0, fromZ = 0;
    g.cellOf(from, fromX, fromZ);
    std::vector<uint8_t> seen;
    std::vector<int> queue;
    double total = 0.0, floorTotal = 0.0;
    int flooded = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        engine::NavPath p = search.find(g, from, to);
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        if (!p.found) state.SkipWithError("no path");
        benchmark::DoNotOptimize(p);
        state.SetIterationTime(spent.count());
        total += spent.count();
        const auto floorStart = std::chrono::steady_clock::now();
        flooded = floodCount(g, g.index(fromX, fromZ), seen, queue);
        benchmark::DoNotOptimize(flooded);
        floorTotal += std::chrono::duration<double>(std::chrono::steady_clock::now() - floorStart).count();
    }
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["expanded"] = search.expandedNodes();
    state.counters["flooded"] = flooded;
    state.counters["floor_us"] = floorTotal / n * 1e6;
    state.counters["ratio"] = floorTotal > 0 ? total / floorTotal : 0;
}
BENCHMARK(BM_PathWeavingBesideFlood)->UseManualTime()->Unit(benchmark::kMicrosecond)->Apply(bench::withMin);

engine::GridGraph openSquare(int side) {
    engine::GridGraph g;
    g.setDimensions(side, side, 0.5f);
    g.scan();
    return g;
}

// Corner to corner of an open square grid: `side` nodes expanded.
glm::vec3 squareCorner(int side, float sign) {
    const float half = 0.25f * static_cast<float>(side) - 0.1f;
    return {sign * half, 0.f, sign * half};
}

// Each iteration times the search across the 4096 x 4096 grid, then the floor; "ratio" is the
// total of one over the other's.
void BM_PathAcrossLargestGrid(benchmark::State& state) {
    const engine::GridGraph large = openSquare(engine::GridGraph::MaxNodesPerSide);
    const engine::GridGraph small = openSquare(64);
    engine::PathSearch search, floorSearch;
    double total = 0.0, floorTotal = 0.0;
    int floorExpanded = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        engine::NavPath p = search.find(large, squareCorner(engine::GridGraph::MaxNodesPerSide, -1.f),
                                        squareCorner(engine::GridGraph::MaxNodesPerSide, 1.f));
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        if (!p.found) state.SkipWithError("no path");
        benchmark::DoNotOptimize(p);
        state.SetIterationTime(spent.count());
        total += spent.count();
        floorExpanded = 0;
        const auto floorStart = std::chrono::steady_clock::now();
        for (int i = 0; i < engine::GridGraph::MaxNodesPerSide / 64; ++i) {
            engine::NavPath q = floorSearch.find(small, squareCorner(64, -1.f), squareCorner(64, 1.f));
            benchmark::DoNotOptimize(q);
            floorExpanded += floorSearch.expandedNodes();
        }
        floorTotal += std::chrono::duration<double>(std::chrono::steady_clock::now() - floorStart).count();
    }
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["expanded"] = search.expandedNodes();
    state.counters["floor_expanded"] = floorExpanded;
    state.counters["floor_us"] = floorTotal / n * 1e6;
    state.counters["ratio"] = floorTotal > 0 ? total / floorTotal : 0;
}
BENCHMARK(BM_PathAcrossLargestGrid)->UseManualTime()->Unit(benchmark::kMicrosecond)->Apply(bench::withMin);

// The first search of a new search object across the largest grid, which sets up its arrays.
void BM_FirstPathAcrossLargestGrid(benchmark::State& state) {
    const engine::GridGraph large = openSquare(engine::GridGraph::MaxNodesPerSide);
    for (auto _ : state) {
        engine::PathSearch search;
        engine::NavPath p = search.find(large, squareCorner(engine::GridGraph::MaxNodesPerSide, -1.f),
                                        squareCorner(engine::GridGraph::MaxNodesPerSide, 1.f));
        if (!p.found) state.SkipWithError("no path");
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_FirstPathAcrossLargestGrid)->Unit(benchmark::kMicrosecond)->Apply(bench::withMin);

void BM_AvoidanceStep32(benchmark::State& state) {
    // 32 walkers on a circle, each heading for the opposite side: everyone is everyone's
    // neighbour at the crossing.
    std::vector<engine::AvoidanceBody> start(32);
    for (size_t i = 0; i < start.size(); ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(start.size());
        engine::AvoidanceBody& b = start[i];
        b.position = {3.f * std::cos(a), 3.f * std::sin(a)};
        b.preferred = -glm::normalize(b.position) * 1.4f;
        b.velocity = b.preferred;
        b.maxSpeed = 1.6f;
        b.radius = 0.5f;
        b.height = 1.f;
        b.priority = 0.2f + 0.6f * static_cast<float>(i % 7) / 6.f;
        b.maxNeighbours = 10;
    }
    engine::AvoidanceSimulator sim;
    std::vector<engine::AvoidanceBody> bodies;
    for (auto _ : state) {
        state.PauseTiming();
        bodies = start;
        state.ResumeTiming();
        sim.step(bodies, 1.f / 60);
        benchmark::DoNotOptimize(bodies.data());
    }
}
BENCHMARK(BM_AvoidanceStep32)->Unit(benchmark::kMicrosecond)->Apply(bench::withMin);

void BM_WalkingTick32(benchmark::State& state) {
    // The whole frame of the walking system on a 20 x 20 revealed area (48 x 48 cells): 32
    // walkers with avoidance crossing it, each sent on when it arrives.
    engine::GlobalResets::resetAll();
    auto& system = engine::GameObject::create("Pathfinder").add<engine::Pathfinder>();
    engine::GridGraph& graph = system.addGridGraph();
    graph.setDimensions(48, 48, 0.5f);
    system.scan();
    std::vector<engine::PathFollower*> walkers;
    for (int i = 0; i < 32; ++i) {
        auto& o = engine::GameObject::create("Walker");
        const float a = 6.2831853f * static_cast<float>(i) / 32.f;
        o.transform().setPosition({9.f * std::cos(a), 0.f, 9.f * std::sin(a)});
        auto& f = o.add<engine::PathFollower>();
        f.maxSpeed = 1.4f;
        f.endReachedDistance = 0.5f;
        auto& agent = o.add<engine::AvoidanceAgent>();
        agent.radius = 0.5f;
        agent.height = 1.f;
        agent.priority = 0.2f + 0.6f * static_cast<float>(i % 7) / 6.f;
        f.setDestination({-9.f * std::cos(a), 0.f, -9.f * std::sin(a)});
        walkers.push_back(&f);
    }
    for (auto _ : state) {
        system.tick(1.f / 60);
        for (engine::PathFollower* f : walkers)
            if (f->reachedDestination() || f->pathFailed()) f->setDestination(-f->destination());
    }
    engine::GlobalResets::resetAll();
}
BENCHMARK(BM_WalkingTick32)->Unit(benchmark::kMicrosecond)->Apply(bench::withMin);

}  // namespace

BENCHMARK_MAIN();
