#pragma once
// Starting a task without awaiting it. The scheduler keeps the task until it finishes.
// A task started with an owner component is cancelled once that component is destroyed:
// it is never resumed again, and at the next scheduler pass its frame (with every frame
// it awaits) is destroyed, so its locals' destructors run then. An exception escaping a
// started task is logged "[Tasks] ..." and goes no further.
#include <memory>

#include "engine/scene/Handle.h"
#include "engine/tasks/Task.h"

namespace engine {

class Component;

// Refers to a started task; outliving it is harmless.
class TaskHandle {
public:
    TaskHandle() = default;
    explicit TaskHandle(std::shared_ptr<detail::TaskState> state) : _state(std::move(state)) {}

    // Cancels the task: it is not resumed again and is destroyed at the next scheduler pass.
    void cancel();
    bool isDone() const;
    bool isCancelled() const;
    // Neither done nor cancelled.
    bool isRunning() const;

private:
    // The small shared block, not the frame: a handle keeps no task alive.
    std::shared_ptr<detail::TaskState> _state;
};

class Tasks {
public:
    static TaskHandle run(Task<> task, Handle<Component> owner = {});
    // Started tasks the scheduler still holds.
    static size_t runningCount();
};

}  // namespace engine
