/*
 * Runs posted closures on a fixed set of threads fed from one queue. The pool and its threads come
 * into being at the first call that needs them. The mutex guards the queue and the stop flag; a
 * worker takes one job under it, then runs the job unlocked, so a job may post further jobs.
 * Stopping is final: it empties the queue, wakes the workers and joins them.
 */
#include "engine/tasks/WorkerPool.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/log/Log.h"
#include "engine/tasks/MainThreadDispatcher.h"

namespace engine {
namespace {

thread_local bool t_isWorker = false;

class Pool {
public:
    Pool() {
        // The log and the dispatcher must outlive the pool: jobs may use them until joined.
        Log::removeSink(-1);
        MainThreadDispatcher::queuedCount();
        unsigned hw = std::thread::hardware_concurrency();
        // hardware_concurrency may answer 0 when the count is unknown: 0 and 1 both give one
        // thread, 8 gives seven.
        size_t count = std::max<size_t>(1, hw > 1 ? hw - 1 : 1);
        _threads.reserve(count);
        for (size_t i = 0; i < count; ++i) _threads.emplace_back([this] { work(); });
    }

    ~Pool() { stop(); }

    // Runs again from the destructor after shutdown(); joinable() is then false, so nothing is
    // joined twice. Not for use inside a job: a worker cannot join itself.
    void stop() {
        {
            std::lock_guard lock(_mutex);
            // Set under the mutex so that a worker between testing the flag and falling asleep
            // cannot miss the wake-up.
            _stopping = true;
            _jobs.clear();
        }
        _wake.notify_all();
        for (auto& t : _threads)
            if (t.joinable()) t.join();
    }

    bool post(std::function<void()> job) {
        {
            std::lock_guard lock(_mutex);
            if (_stopping) return false;
            _jobs.push_back(std::move(job));
        }
        _wake.notify_one();
        return true;
    }

    size_t threadCount() const { return _threads.size(); }

private:
    void work() {
        t_isWorker = true;
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(_mutex);
                _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
                if (_stopping) return;
                job = std::move(_jobs.front());
                _jobs.pop_front();
            }
            try {
                job();
            } catch (const std::exception& e) {
                Log::error(std::string("[WorkerPool] A job failed: ") + e.what());
            } catch (...) {
                Log::error("[WorkerPool] A job failed with an unknown exception.");
            }
        }
    }

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::function<void()>> _jobs;
    bool _stopping = false;
    std::vector<std::thread> _threads;
};

Pool& pool() {
    static Pool p;
    return p;
}

}  // namespace

bool WorkerPool::post(std::function<void()> job) { return pool().post(std::move(job)); }
size_t WorkerPool::threadCount() { return pool().threadCount(); }
bool WorkerPool::isWorkerThread() { return t_isWorker; }
void WorkerPool::shutdown() { pool().stop(); }

}  // namespace engine
