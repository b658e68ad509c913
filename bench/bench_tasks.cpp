// Costs of the task machinery: resuming a delay from the scheduler pass, and a round trip
// from the main loop to a worker and back through the dispatcher.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/globals/GlobalResets.h"
#include "engine/tasks/Awaiters.h"
#include "engine/tasks/MainThreadDispatcher.h"
#include "engine/tasks/TaskScheduler.h"
#include "engine/time/Clock.h"
#include "engine/time/Time.h"

namespace {

// Asks for no waiting time, so the figures show what suspending and resuming cost.
engine::Task<> waitOnce() { co_await engine::delay(0.f); }

void BM_DelayResume(benchmark::State& state) {
    auto clock = std::make_shared<engine::ManualClock>();
    engine::Time::setClock(clock);
    engine::MainThreadDispatcher::setMainThread();
    const auto batch = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        std::vector<engine::Task<>> tasks;
        tasks.reserve(batch);
        for (size_t i = 0; i < batch; ++i) tasks.push_back(waitOnce());
        // The order matters: the clock moves on by a sixtieth of a second, beginFrame starts a
        // frame at the new time, and only then does tick get to resume the waiting tasks.
        clock->advance(1.0 / 60);
        engine::Time::beginFrame();
        engine::TaskScheduler::tick();
        benchmark::DoNotOptimize(tasks.back().isDone());
    }
    // Counts tasks instead of passes, so both batch sizes give a cost per task: 50 passes of 1000
    // count as 50,000 items.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * batch));
    engine::GlobalResets::resetAll();
}
BENCHMARK(BM_DelayResume)->Arg(1)->Arg(1000);

engine::Task<> roundTrip() {
    co_await engine::switchToWorker();
    co_await engine::switchToMainThread();
}

void BM_WorkerRoundTrip(benchmark::State& state) {
    engine::MainThreadDispatcher::setMainThread();
    for (auto _ : state) {
        auto t = roundTrip();
        while (!t.isDone()) engine::MainThreadDispatcher::runQueued();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
// Part of each trip runs on a worker, which the main thread's CPU time leaves out, so wall time is
// measured.
BENCHMARK(BM_WorkerRoundTrip)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
