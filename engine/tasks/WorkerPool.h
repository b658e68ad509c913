#pragma once
// A small process-wide pool of worker threads (hardware threads less one, at least one).
// Jobs run in the order posted, on whichever worker is free. The pool stops at shutdown(), or
// else at process exit: running jobs finish, jobs still queued are dropped, and the threads
// are joined.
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
    // Stops the pool for good (later posts are dropped); the end of main() calls it, so that no
    // worker is still ending while the process's exit handlers (a leak checker's) run.
    static void shutdown();
};

}  // namespace engine
