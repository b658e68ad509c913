/*
 * Collects actions from other threads under one mutex and runs them in batches on the thread that
 * calls runQueued. The lock is held only to move actions in or out of the queue, never while one
 * runs or is destroyed, so an action may itself use the dispatcher.
 */
#include "engine/tasks/MainThreadDispatcher.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/globals/GlobalResets.h"
#include "engine/log/Log.h"

namespace engine {
namespace {

struct DispatcherState {
    std::mutex mutex;
    std::condition_variable queued;
    std::vector<std::function<void()>> queue;
    // Set when state() first builds this object, so even a first call to enqueue decides the
    // thread.
    std::atomic<std::thread::id> mainThread{std::this_thread::get_id()};
};

DispatcherState& state() {
    // Never destroyed: other threads may still enqueue while statics are torn down.
    static DispatcherState* s = new DispatcherState();
    return *s;
}

}  // namespace

void MainThreadDispatcher::enqueue(std::function<void()> action) {
    // An empty function would throw when called, so it is not queued.
    if (!action) return;
    auto& s = state();
    {
        std::lock_guard lock(s.mutex);
        s.queue.push_back(std::move(action));
    }
    s.queued.notify_all();
}

bool MainThreadDispatcher::waitForQueued(std::chrono::steady_clock::time_point deadline) {
    auto& s = state();
    std::unique_lock lock(s.mutex);
    // The predicate is tested before sleeping and after each wake-up, so an action queued earlier
    // returns true at once. Nothing is taken from the queue.
    return s.queued.wait_until(lock, deadline, [&] { return !s.queue.empty(); });
}

void MainThreadDispatcher::runQueued() {
    auto& s = state();
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(s.mutex);
        // Swapping leaves an empty queue for actions that arrive during the pass. Those in batch
        // are no longer counted by queuedCount, and clear cannot drop them.
        batch.swap(s.queue);
    }
    for (auto& action : batch) {
        try {
            action();
        } catch (const std::exception& e) {
            Log::error(std::string("[MainThreadDispatcher] A queued action failed: ") + e.what());
        } catch (...) {
            Log::error("[MainThreadDispatcher] A queued action failed with an unknown exception.");
        }
    }
}

bool MainThreadDispatcher::isMainThread() { return state().mainThread.load() == std::this_thread::get_id(); }
void MainThreadDispatcher::setMainThread() { state().mainThread.store(std::this_thread::get_id()); }

size_t MainThreadDispatcher::queuedCount() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.queue.size();
}

void MainThreadDispatcher::clear() {
    auto& s = state();
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard lock(s.mutex);
        dropped.swap(s.queue);
    }
    // Destroyed outside the lock: a capture's destructor may enqueue again.
}

}  // namespace engine

namespace {
// Exists for its initialiser, which registers clear during static initialisation.
[[maybe_unused]] const bool kResetRegistered =
    engine::GlobalResets::add(engine::ResetStage::Work, "engine::MainThreadDispatcher", &engine::MainThreadDispatcher::clear);
}  // namespace
