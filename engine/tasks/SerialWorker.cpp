/*
 * Feeds a locked queue to a single lazily started thread. post wakes the thread through _wake, and
 * the thread reports through _idle when drain may return.
 */
#include "engine/tasks/SerialWorker.h"

#include <exception>

#include "engine/log/Log.h"

namespace engine {

SerialWorker::SerialWorker(std::string name) : _name(std::move(name)) {
    // The log must outlive the worker: its jobs may log until the thread is joined.
    Log::removeSink(-1);
}

SerialWorker::~SerialWorker() {
    drain();
    {
        std::lock_guard lock(_mutex);
        // Set under the lock so the worker cannot miss it between testing its condition and going
        // to sleep.
        _stopping = true;
    }
    _wake.notify_all();
    if (_thread.joinable()) _thread.join();
}

void SerialWorker::post(std::function<void()> job) {
    {
        std::lock_guard lock(_mutex);
        _jobs.push_back(std::move(job));
        // Checked under the lock, so two first posts cannot both start a thread.
        if (!_thread.joinable()) _thread = std::thread([this] { work(); });
    }
    _wake.notify_one();
}

void SerialWorker::drain() {
    std::unique_lock lock(_mutex);
    // An empty queue is not enough, since the last job leaves it before it runs.
    _idle.wait(lock, [this] { return _jobs.empty() && _running == 0; });
}

std::size_t SerialWorker::pending() const {
    std::lock_guard lock(_mutex);
    return _jobs.size() + _running;
}

void SerialWorker::work() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
        // A stop request with jobs still queued runs them first.
        if (_jobs.empty()) return;  // stopping, and everything ran
        std::function<void()> job = std::move(_jobs.front());
        _jobs.pop_front();
        ++_running;
        // Unlocked so that the job, and other threads, can post meanwhile.
        lock.unlock();
        try {
            job();
        } catch (const std::exception& e) {
            Log::error("[" + _name + "] A job failed: " + e.what());
        } catch (...) {
            Log::error("[" + _name + "] A job failed with an unknown exception.");
        }
        job = nullptr;  // what the job held goes before the worker reports idle
        lock.lock();
        --_running;
        if (_jobs.empty() && _running == 0) _idle.notify_all();
    }
}

}  // namespace engine
