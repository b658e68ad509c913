/*
 * Checks a worker that runs posted jobs on a thread of its own, one at a time and in posting
 * order. Jobs report back through atomics and a mutex-guarded vector captured by reference, so
 * those locals must outlive the worker. The tests read them after drain() or after the worker's
 * destructor, both of which are expected to return with the posted jobs finished.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/log/Log.h"
#include "engine/tasks/SerialWorker.h"

namespace {

TEST(SerialWorker, RunsJobsOneAtATimeInTheOrderPostedOffTheCallersThread) {
    engine::SerialWorker worker("Test");
    std::mutex mutex;
    std::vector<int> order;
    std::atomic<int> running{0}, most{0};
    std::atomic<bool> onCaller{false};
    const auto caller = std::this_thread::get_id();
    for (int i = 0; i < 50; ++i)
        worker.post([&, i] {
            const int now = ++running;
            // An overlapping job would count 2 here and push the peak past the 1 expected below.
            most = std::max(most.load(), now);
            if (std::this_thread::get_id() == caller) onCaller = true;
            if (i % 10 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            {
                std::lock_guard lock(mutex);
                order.push_back(i);
            }
            --running;
        });
    worker.drain();
    EXPECT_EQ(worker.pending(), 0u);
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(order[static_cast<size_t>(i)], i);
    EXPECT_EQ(most.load(), 1);
    EXPECT_FALSE(onCaller.load());
}

TEST(SerialWorker, PostReturnsAtOnceAndDrainWaitsForTheSlowJob) {
    engine::SerialWorker worker("Test");
    std::atomic<bool> done{false};
    const auto before = std::chrono::steady_clock::now();
    worker.post([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        done = true;
    });
    // The bound is half of the job's 100 ms sleep, so a post() that ran the job itself would fail.
    // The unfinished job still counts as pending.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(50));
    EXPECT_EQ(worker.pending(), 1u);
    worker.drain();
    EXPECT_TRUE(done.load());
}

TEST(SerialWorker, TheDestructorRunsEverythingPostedAndAFailingJobIsLogged) {
    engine::LogCapture log;
    std::atomic<int> ran{0};
    {
        // The inner scope destroys the worker before the checks, with no drain() call.
        engine::SerialWorker worker("Writer");
        worker.post([] { throw std::runtime_error("disk on fire"); });
        for (int i = 0; i < 5; ++i)
            worker.post([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                ++ran;
            });
    }
    EXPECT_EQ(ran.load(), 5);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "[Writer] A job failed: disk on fire"));
}

}  // namespace
