// Path search on the largest mall grid (512 x 48 cells of 0.5) from one corner to the other,
// open, with the ten plots, and weaving round rows of plots (budget 1 ms), one avoidance step of
// 32 walkers, and the walking system's whole frame for 32 walkers.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/BenchStats.h"
#include "engine/nav/AvoidanceAgent.h"
#include "engine/nav/AvoidanceSimulator.h"
#include "engine/nav/GridGraph.h"
#include "engine/nav/PathFollower.h"
#include "engine/nav/PathSearch.h"
#include "engine/nav/Pathfinder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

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
    engine::SceneManager::reset();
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
    engine::SceneManager::reset();
}
BENCHMARK(BM_WalkingTick32)->Unit(benchmark::kMicrosecond)->Apply(bench::withMin);

}  // namespace

BENCHMARK_MAIN();
