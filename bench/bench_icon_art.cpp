// One element icon drawn at atlas size, whole on the calling thread and in bands shared with
// workers (the road a kind's first icon takes), a generator and a plain kind.
#include <benchmark/benchmark.h>

#include "BenchStats.h"
#include "board/art/ElementIconArt.h"
#include "board/art/GameArt.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"

namespace {

using Blendora::Game::Art::ElementIconArt;
using Blendora::Game::Art::GameArt;
using Blendora::Game::Art::IconName;

const IconName kKinds[] = {{"mill", 3}, {"bakery", 8}};

void useShippedFont() {
    engine::Log::setConsoleEnabled(false);
    engine::Resources::setRoot(PELLUCINE_RESOURCES_DIR);
}

void BM_IconDrawnWhole(benchmark::State& state) {
    useShippedFont();
    const IconName& name = kKinds[state.range(0)];
    for (auto _ : state) benchmark::DoNotOptimize(ElementIconArt::Draw(name, GameArt::IconPixels).pixels().data());
}
BENCHMARK(BM_IconDrawnWhole)->Apply(bench::withMin)->ArgName("kind")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_IconDrawnInBands(benchmark::State& state) {
    useShippedFont();
    const IconName& name = kKinds[state.range(0)];
    for (auto _ : state)
        benchmark::DoNotOptimize(ElementIconArt::DrawInBands(name, GameArt::IconPixels).pixels().data());
}
BENCHMARK(BM_IconDrawnInBands)->Apply(bench::withMin)->ArgName("kind")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
