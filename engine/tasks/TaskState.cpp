#include "engine/tasks/TaskState.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace engine::detail {
namespace {

// A frame resumed by a worker: while it runs, its chain up to the root is busy.
struct InFlight {
    std::shared_ptr<TaskState> state;
    std::thread::id thread;
};

struct Links {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<InFlight> inFlight;
};

Links& links() {
    // Never destroyed: worker jobs may still touch it while statics are torn down.
    static Links* l = new Links();
    return *l;
}

bool cancelledLocked(const TaskState* s) {
    for (; s; s = s->parent.get()) {
        if (s->cancelled.load(std::memory_order_acquire)) return true;
        if (s->hasOwner && s->owner.expired()) return true;
    }
    return false;
}

// Another thread is running somewhere at or below `target` in an await chain.
bool busyLocked(const Links& l, const TaskState* target) {
    const auto self = std::this_thread::get_id();
    for (const auto& f : l.inFlight) {
        if (f.thread == self) continue;
        for (const TaskState* s = f.state.get(); s; s = s->parent.get())
            if (s == target) return true;
    }
    return false;
}

}  // namespace

bool isCancelled(const TaskState& state) {
    std::lock_guard lock(links().mutex);
    return cancelledLocked(&state);
}

void cancel(TaskState& state) {
    std::lock_guard lock(links().mutex);
    state.cancelled.store(true, std::memory_order_release);
}

void setOwner(TaskState& state, std::weak_ptr<void> owner) {
    std::lock_guard lock(links().mutex);
    state.owner = std::move(owner);
    state.hasOwner = true;
}

std::coroutine_handle<> completeFrame(TaskState& state) noexcept {
    std::lock_guard lock(links().mutex);
    state.done.store(true, std::memory_order_release);
    if (state.continuation && !cancelledLocked(state.parent.get())) return state.continuation;
    return std::noop_coroutine();
}

bool linkAwaiter(TaskState& child, std::shared_ptr<TaskState> parent, std::coroutine_handle<> parentFrame) {
    std::lock_guard lock(links().mutex);
    if (child.done.load(std::memory_order_acquire)) return false;
    child.continuation = parentFrame;
    child.parent = std::move(parent);
    return true;
}

void unlinkAwaiter(TaskState& child) noexcept {
    std::lock_guard lock(links().mutex);
    // The parent link stays: a child cut off this way counts as cancelled with its parent.
    child.continuation = {};
}

void resumeFrame(std::coroutine_handle<> frame, const std::shared_ptr<TaskState>& state) {
    if (isCancelled(*state)) return;
    frame.resume();
}

void resumeFrameOnWorker(std::coroutine_handle<> frame, const std::shared_ptr<TaskState>& state) {
    auto& l = links();
    {
        std::lock_guard lock(l.mutex);
        if (cancelledLocked(state.get())) return;
        l.inFlight.push_back({state, std::this_thread::get_id()});
    }
    frame.resume();
    {
        std::lock_guard lock(l.mutex);
        auto it = std::find_if(l.inFlight.begin(), l.inFlight.end(), [&](const InFlight& f) {
            return f.state == state && f.thread == std::this_thread::get_id();
        });
        if (it != l.inFlight.end()) l.inFlight.erase(it);
    }
    l.changed.notify_all();
}

void releaseFrame(std::coroutine_handle<> frame, TaskState& state) noexcept {
    auto& l = links();
    {
        std::unique_lock lock(l.mutex);
        if (!state.done.load(std::memory_order_acquire)) state.cancelled.store(true, std::memory_order_release);
        // A worker may be inside this chain right now; it stops at its next suspension,
        // since everything that would resume the chain sees the cancel mark.
        l.changed.wait(lock, [&] { return !busyLocked(l, &state); });
    }
    frame.destroy();
}

}  // namespace engine::detail
