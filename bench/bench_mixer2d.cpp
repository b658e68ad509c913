// The 2D creature mixer's budgets against a 60 fps frame (16.7 ms): building one figure
// from a gene string (decode, mix, assemble, convert) must fit in a frame with room to spare
// (a screen builds one on a tap), and one figure's animation frame (eight tracks stepped,
// posed, drawn into a draw list) must take a small part of it (well under 0.5 ms).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "bench/BenchStats.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "mixer/mixer2d/engine/Mixer.h"
#include "mixer/mixer2d/engine/Morble2dFigure.h"

using namespace Halvane::MorbleMixer::Engine;

namespace {

std::string RandomGenes(unsigned seed) {
    std::mt19937 rng(seed);
    std::string genes = "0x";
    for (int i = 0; i < 128; ++i) genes += "0123456789abcdef"[rng() % 16];
    return genes;
}

bool LoadShipped() {
    static const bool loaded = [] {
        engine::Log::setConsoleEnabled(false);
        const char* env = std::getenv("PELLUCINE_RESOURCES_DIR");
        engine::Resources::setRoot(env && *env ? std::filesystem::path(env)
                                               : std::filesystem::path(__FILE__).parent_path().parent_path() / "resources");
        return Morble2dFigure::Init();
    }();
    return loaded;
}

void BM_Mixer2dBuildFigure(benchmark::State& state) {
    if (!LoadShipped()) return state.SkipWithError("the 2D mixer did not load");
    unsigned seed = 1;
    for (auto _ : state) {
        auto figure = Morble2dFigure::Build("1234", RandomGenes(seed++));
        if (!figure) return state.SkipWithError("a figure did not build");
        benchmark::DoNotOptimize(figure.get());
    }
}
BENCHMARK(BM_Mixer2dBuildFigure)->Unit(benchmark::kMillisecond)->Apply(bench::withMin);

void BM_Mixer2dAnimateFrame(benchmark::State& state) {
    if (!LoadShipped()) return state.SkipWithError("the 2D mixer did not load");
    auto figure = Morble2dFigure::Build("1234", RandomGenes(7));
    if (!figure) return state.SkipWithError("the figure did not build");
    engine::DrawList list;
    for (auto _ : state) {
        list.clear();
        figure->Update(1.f / 60);
        benchmark::DoNotOptimize(figure->Draw(list, 200, 400, 300));
    }
}
BENCHMARK(BM_Mixer2dAnimateFrame)->Unit(benchmark::kMicrosecond)->Apply(bench::withMin);

}  // namespace

BENCHMARK_MAIN();
