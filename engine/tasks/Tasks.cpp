/*
 * Starts tasks that nobody awaits and answers questions about them through the shared state block.
 * A task that ended during its eager start is settled on the spot; an unfinished one goes to the
 * scheduler.
 */
#include "engine/tasks/Tasks.h"

#include "engine/log/Log.h"
#include "engine/tasks/TaskScheduler.h"

namespace engine {

void TaskHandle::cancel() {
    if (_state) detail::cancel(*_state);
}

bool TaskHandle::isDone() const { return _state && _state->done.load(std::memory_order_acquire); }

// Done wins: a task cancelled after it finished reports only isDone.
bool TaskHandle::isCancelled() const { return _state && !isDone() && detail::isCancelled(*_state); }

bool TaskHandle::isRunning() const { return _state && !isDone() && !detail::isCancelled(*_state); }

TaskHandle Tasks::run(Task<> task, Handle<Component> owner) {
    if (!task.valid()) {
        Log::warning("[Tasks] Asked to run an empty task; nothing started.");
        return {};
    }
    // Taken before the move below, which leaves task without a frame to read the state from.
    TaskHandle handle(task.state());
    if (task.isDone()) {
        // Finished during its synchronous start: nothing to keep.
        if (task.hasError()) detail::logTaskFailure(task.error());
        return handle;
    }
    if (owner.unsafeGet() != nullptr) detail::setOwner(*task.state(), owner.token());
    detail::adoptTask(std::move(task));
    return handle;
}

size_t Tasks::runningCount() { return detail::adoptedCount(); }

}  // namespace engine
