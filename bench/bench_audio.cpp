// The mixer's cost per device callback: 512 stereo frames at 48 kHz (10.7 ms of sound) with
// 1 to 32 of the shipped clips ringing at once, at pitches that need resampling. The budget
// is a small slice of the callback's 10.7 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/audio/AudioClipLoader.h"
#include "engine/audio/AudioMixer.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"

namespace {

void BM_MixOneCallback(benchmark::State& state) {
    engine::Resources::setRoot(PELLUCINE_RESOURCES_DIR);
    const auto clip = engine::AudioClipLoader::load("Audio/order");
    if (!clip) {
        state.SkipWithError("no Audio/order clip");
        return;
    }
    const int voices = static_cast<int>(state.range(0));
    engine::AudioMixer mixer(48000);
    std::vector<int> channels;
    for (int i = 0; i < 8; ++i) {
        channels.push_back(mixer.createChannel());
        mixer.setPitch(channels.back(), 0.97f + 0.01f * static_cast<float>(i));
    }
    std::vector<int16_t> out(2 * 512);
    for (auto _ : state) {
        // Sounds that ended are started again (a few locked calls, far below the mix's cost).
        while (mixer.playingCount() < voices) mixer.playOneShot(channels[static_cast<size_t>(mixer.playingCount()) % 8], clip);
        mixer.renderS16(out.data(), 512);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["voices"] = voices;
}
BENCHMARK(BM_MixOneCallback)->Arg(1)->Arg(4)->Arg(8)->Arg(32);

}  // namespace

int main(int argc, char** argv) {
    engine::Log::setConsoleMinimumLevel(engine::LogLevel::Warning);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
