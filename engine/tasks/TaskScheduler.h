#pragma once
// The main loop's task pass: resumes tasks whose delay ran out, whose frame came or whose
// condition now holds, in the order they started waiting, and drops started tasks that
// finished, failed (logged) or were cancelled. The frame loop calls tick once per frame.
// Everything here runs on the main thread except the waiting side of the awaiters,
// which may register from any thread.
#include <cstddef>
#include <exception>

#include "engine/tasks/Task.h"

namespace engine {

class TaskScheduler {
public:
    static void tick();
    // Drops every pending wait and destroys every started task (tests, shutdown).
    // Tasks owned elsewhere stay, but will not be resumed by anything dropped here.
    static void reset();
    // Waits registered and not yet resumed.
    static size_t waitingCount();
    // Scheduler passes run since the start (or the last reset).
    static size_t passCount();
};

namespace detail {
// Tasks::run hands its tasks here.
void adoptTask(Task<> task);
size_t adoptedCount();
// "[Tasks] A started task failed: <what>"
void logTaskFailure(const std::exception_ptr& error);
}  // namespace detail

}  // namespace engine
