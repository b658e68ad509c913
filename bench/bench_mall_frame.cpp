// A frame of the living mall on the software renderer at a phone's 540 x 960: ten built plots,
// the fog over the closed zones, twelve shoppers and the player's avatar walking, the
// world's logic stepped and the camera drawn with the outline pass the game installs (the
// argument 0 draws without it, to tell its share). Goal: 33 ms a frame. BM_MallFrameFloor is
// the same picture with nothing in it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/BenchStats.h"
#include "bench/MallBenchScene.h"
#include "bench/Render3DBench.h"
#include "engine/platform/Screen.h"
#include "engine/resources/Resources.h"
#include "engine/time/Clock.h"
#include "engine/ui/UI.h"
#include "mall/plots/MallBuildingPlot.h"
#include "mall/world/MallWorld.h"
#include "mixer/factory/MorbleFactory.h"
#include "mixer/factory/OutlinePostProcessRendererFeature.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/Globals.h"
#include "tests/support/TempDir.h"

namespace {

// One timed frame: the world's logic stepped, then the camera drawn and waited for. Kept out of
// line so a profiler can count a frame's work by this name.
[[gnu::noinline]] void stepAndDrawFrame(engine::ManualClock& clock, bench_render3d::OffscreenView& view) {
    testing_support::stepFrame(clock);
    view.renderFrame();
}

// The phone-sized view, with the outline pass when the argument asks; null (the bench skipped)
// without offscreen OpenGL.
std::unique_ptr<bench_render3d::OffscreenView> startView(benchmark::State& state,
                                                         const std::shared_ptr<engine::ManualClock>& clock) {
    std::string why;
    auto view = bench_mall::startPhoneView(clock, &why);
    if (!view) {
        state.SkipWithError(("offscreen OpenGL is not available: " + why).c_str());
        return nullptr;
    }
    if (state.range(0) != 0) Halvane::MorbleMixer3D::OutlinePostProcessRendererFeature::Install(*view->renderer3d);
    return view;
}

// The first draws upload the meshes and link the programs; the frames after them are timed.
void timeFrames(benchmark::State& state, engine::ManualClock& clock, bench_render3d::OffscreenView& view) {
    for (int i = 0; i < 2; ++i) view.renderFrame();
    for (auto _ : state) stepAndDrawFrame(clock, view);
}

void BM_MallFrame(benchmark::State& state) {
    auto clock = std::make_shared<engine::ManualClock>();
    auto view = startView(state, clock);
    if (!view) return;
    bench_mall::buildLivingMall(*view, *clock);
    timeFrames(state, *clock, *view);
    const auto& stats = view->renderer3d->lastStats();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["culled"] = stats.culledDraws;
    state.counters["triangles"] = static_cast<double>(stats.triangles);
    state.counters["morbles"] = Halvane::MorbleMixer3D::MorbleFactory::Default() ? 1 : 0;
    testing_support::resetGlobals();  // the mall goes while the context is still there
    view.reset();
}

// The floor: the same view and camera over an empty world, so each frame only clears the
// picture (and runs the outline pass over it) and waits; beside the mall in the same run, it
// tells what the machine's load makes of a frame that draws nothing.
void BM_MallFrameFloor(benchmark::State& state) {
    auto clock = std::make_shared<engine::ManualClock>();
    auto view = startView(state, clock);
    if (!view) return;
    timeFrames(state, *clock, *view);
    testing_support::resetGlobals();  // the scene goes while the context is still there
    view.reset();
}

// With and without the outline pass, timed on the wall clock. The CPU column is the whole
// process's: the software renderer's own threads do most of the work, and their time tells the
// pass's cost more steadily than the wall clock on a busy machine.
void asFrames(benchmark::internal::Benchmark* b) {
    b->ArgName("outline")
        ->Arg(1)
        ->Arg(0)
        ->Apply(bench::withMin)
        ->MeasureProcessCPUTime()
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_MallFrameFloor)->Apply(asFrames)->MinTime(1.0);
BENCHMARK(BM_MallFrame)->Apply(asFrames)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
