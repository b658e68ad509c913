/*
 * Checks how work moves between the main thread and the worker pool. Actions from any thread wait
 * in a queue until the main thread makes its pass, pool jobs run on worker threads, and tasks hop
 * from one side to the other and back. Stopping the pool is final, so that test does it in a child
 * process and reports through the exit code.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/log/Log.h"
#include "engine/tasks/Awaiters.h"
#include "engine/tasks/MainThreadDispatcher.h"
#include "engine/tasks/WorkerPool.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class DispatcherTest : public testing_support::EngineFixture {};

}  // namespace

TEST_F(DispatcherTest, RunsActionsFromOtherThreadsOnTheMainThreadAtItsPass) {
    const auto mainId = std::this_thread::get_id();
    std::atomic<int> ran{0};
    std::atomic<int> offMain{0};
    std::vector<std::thread> feeders;
    for (int t = 0; t < 4; ++t) {
        feeders.emplace_back([&] {
            EXPECT_FALSE(MainThreadDispatcher::isMainThread());
            for (int i = 0; i < 25; ++i)
                MainThreadDispatcher::enqueue([&] {
                    ++ran;
                    if (std::this_thread::get_id() != mainId) ++offMain;
                });
        });
    }
    for (auto& f : feeders) f.join();
    // All 4 * 25 actions are queued once the feeders are joined, yet none has run: queuing only
    // stores them.
    EXPECT_EQ(ran.load(), 0);
    MainThreadDispatcher::runQueued();
    EXPECT_EQ(ran.load(), 100);
    EXPECT_EQ(offMain.load(), 0);
    EXPECT_TRUE(MainThreadDispatcher::isMainThread());
}

TEST_F(DispatcherTest, AnActionQueuedWhileRunningWaitsForTheNextPass) {
    std::vector<int> order;
    MainThreadDispatcher::enqueue([&] {
        order.push_back(1);
        MainThreadDispatcher::enqueue([&] { order.push_back(3); });
    });
    MainThreadDispatcher::enqueue([&] { order.push_back(2); });
    MainThreadDispatcher::runQueued();
    // If a pass went on until the queue was empty, 3 would be here too, and an action that queues
    // itself again would never let the pass end.
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    MainThreadDispatcher::runQueued();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(DispatcherTest, AFailingActionIsLoggedAndTheOthersStillRun) {
    LogCapture log;
    bool after = false;
    MainThreadDispatcher::enqueue([] { throw std::runtime_error("bad action"); });
    MainThreadDispatcher::enqueue([&] { after = true; });
    EXPECT_NO_THROW(MainThreadDispatcher::runQueued());
    EXPECT_TRUE(after);
    EXPECT_TRUE(log.contains(LogLevel::Error, "[MainThreadDispatcher] A queued action failed: bad action"));
}

TEST_F(DispatcherTest, WorkerJobsRunOnPoolThreadsAndAFailingJobDoesNotStopThePool) {
    LogCapture log;
    ASSERT_GE(WorkerPool::threadCount(), 1u);
    EXPECT_FALSE(WorkerPool::isWorkerThread());
    std::atomic<bool> onWorker{false};
    std::atomic<bool> later{false};
    ASSERT_TRUE(WorkerPool::post([] { throw std::runtime_error("bad job"); }));
    ASSERT_TRUE(WorkerPool::post([&] {
        // Stored before `later`, so whoever sees `later` as true also sees the final value here.
        onWorker = WorkerPool::isWorkerThread();
        later = true;
    }));
    // Waits for both signs, because the two jobs may run on different threads and the failure may
    // be logged last.
    ASSERT_TRUE(stepUntil([&] { return later.load() && log.contains("bad job"); }));
    EXPECT_TRUE(onWorker);
    EXPECT_TRUE(log.contains(LogLevel::Error, "[WorkerPool] A job failed: bad job"));
}

TEST_F(DispatcherTest, ManyTasksHopToWorkersAndBackTogether) {
    constexpr int count = 40;
    const auto mainId = std::this_thread::get_id();
    std::atomic<int> onWorkers{0};
    std::atomic<int> backOnMain{0};
    // The lambda must outlive its tasks: the coroutine reaches the captures through the lambda
    // object and keeps no copy of them.
    auto hop = [&]() -> Task<> {
        co_await switchToWorker();
        if (WorkerPool::isWorkerThread()) ++onWorkers;
        co_await switchToMainThread();
        if (std::this_thread::get_id() == mainId) ++backOnMain;
    };
    std::vector<Task<>> tasks;
    // Every task is started before the first step, so all 40 are under way together.
    for (int i = 0; i < count; ++i) tasks.push_back(hop());
    ASSERT_TRUE(stepUntil([&] {
        for (auto& t : tasks)
            if (!t.isDone()) return false;
        return true;
    }));
    EXPECT_EQ(onWorkers.load(), count);
    EXPECT_EQ(backOnMain.load(), count);
}

namespace {

// Run in a process of its own: the pool stops for good.
[[noreturn]] void shutDownWhileAJobRuns() {
    std::atomic<bool> started{false}, finished{false};
    engine::WorkerPool::post([&] {
        started = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        finished = true;
    });
    while (!started) std::this_thread::yield();
    // The job has started and sleeps for 50 ms, so shutdown meets it half-way. `finished` can be
    // relied on afterwards only if shutdown waited for the job.
    engine::WorkerPool::shutdown();
    const bool refused = !engine::WorkerPool::post([] {});
    engine::WorkerPool::shutdown();  // twice is harmless
    std::exit(finished && refused ? 0 : 1);
}

TEST(WorkerPoolShutdown, TheRunningJobFinishesTheThreadsAreJoinedAndLaterJobsAreRefused) {
    // This style runs the binary anew for the child instead of going on from a fork, which would
    // copy the pool's state without its threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(shutDownWhileAJobRuns(), testing::ExitedWithCode(0), "");
}

}  // namespace
