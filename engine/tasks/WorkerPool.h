#pragma once
// A small process-wide pool of worker threads (hardware threads less one, at least one).
// Jobs run in the order posted, on whichever worker is free. At process exit the pool
// stops: running jobs finish, jobs still queued are dropped, and the threads are joined.
// An exception from a job is logged and the worker goes on.
#include <cstddef>
#include <functional>

namespace engine {

class WorkerPool {
public:
    // False when the pool is shutting down and the job was dropped.
    static bool post(std::function<void()> job);
    static size_t threadCount();
    // True on one of the pool's threads.
    static bool isWorkerThread();
};

}  // namespace engine
