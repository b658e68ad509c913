#pragma once
// The shared bookkeeping behind every Task frame. The frame itself is owned by its Task
// object; this block outlives it so that anything still holding a pending resumption
// (a timer, the dispatcher queue, a worker job) can ask whether the frame may run.
//
// Rules:
// - A frame is resumed only through resumeFrame / resumeFrameOnWorker, which refuse a
//   frame whose await chain was cancelled (frame destroyed, owner gone, cancel()).
// - A frame is destroyed only by releaseFrame, which first marks it cancelled and then
//   waits until no other thread is running inside its await chain.
#include <atomic>
#include <coroutine>
#include <memory>

namespace engine::detail {

struct TaskState {
    // Guarded by the process-wide task link lock:
    std::coroutine_handle<> continuation;    // the frame awaiting this one
    std::shared_ptr<TaskState> parent;       // that frame's state
    std::weak_ptr<void> owner;               // a component the task dies with
    bool hasOwner = false;

    std::atomic<bool> done{false};           // reached its final suspension
    std::atomic<bool> cancelled{false};      // will never be resumed again
};

// True when this frame or a frame awaiting it was cancelled or lost its owner.
bool isCancelled(const TaskState& state);
// Marks the frame's chain cancelled (an explicit cancel); the frame stays until released.
void cancel(TaskState& state);
// Ties a task to a component: once the component is gone the task counts as cancelled.
void setOwner(TaskState& state, std::weak_ptr<void> owner);

// At the final suspension: marks the frame done and answers the frame to continue with
// (its live awaiting frame, else a no-op).
std::coroutine_handle<> completeFrame(TaskState& state) noexcept;
// Records that parentFrame awaits child; false when the child finished meanwhile.
bool linkAwaiter(TaskState& child, std::shared_ptr<TaskState> parent, std::coroutine_handle<> parentFrame);
// The awaiting frame is being destroyed: the child must not continue into it.
void unlinkAwaiter(TaskState& child) noexcept;

// Resumes a suspended frame on the calling thread unless its chain was cancelled.
void resumeFrame(std::coroutine_handle<> frame, const std::shared_ptr<TaskState>& state);
// Same, from a worker thread: while it runs, the chain counts as busy for releaseFrame.
void resumeFrameOnWorker(std::coroutine_handle<> frame, const std::shared_ptr<TaskState>& state);

// Destroys a frame (done or not). Waits while another thread runs inside its chain.
void releaseFrame(std::coroutine_handle<> frame, TaskState& state) noexcept;

}  // namespace engine::detail
