#include "engine/tasks/TaskScheduler.h"

#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include "engine/globals/GlobalResets.h"
#include "engine/log/Log.h"
#include "engine/tasks/Awaiters.h"
#include "engine/tasks/MainThreadDispatcher.h"
#include "engine/tasks/Tasks.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

struct Waiter {
    enum class Kind { Delay, NextFrame, WaitUntil };
    Kind kind = Kind::NextFrame;
    std::coroutine_handle<> frame;
    std::shared_ptr<detail::TaskState> state;
    // Delay
    float seconds = 0.f;
    TimeKind timeKind = TimeKind::Scaled;
    bool started = false;
    double start = 0.0;
    // WaitUntil
    std::function<bool()> condition;
    std::shared_ptr<std::exception_ptr> failure;
};

struct SchedulerState {
    std::mutex mutex;
    std::vector<Waiter> incoming;  // registered since the last pass
    std::vector<Waiter> waiting;
    std::vector<Task<>> roots;     // started with Tasks::run
    size_t passes = 0;
};

SchedulerState& state() {
    // Never destroyed: worker threads may still register waits during static teardown.
    static SchedulerState* s = new SchedulerState();
    return *s;
}

double clockReading(TimeKind kind) { return kind == TimeKind::Scaled ? Time::time() : Time::unscaledTime(); }

void registerWaiter(Waiter w) {
    // The frame clock is read only on the main thread; a wait from a worker starts
    // counting at the next pass.
    if (w.kind == Waiter::Kind::Delay && MainThreadDispatcher::isMainThread()) {
        w.started = true;
        w.start = clockReading(w.timeKind);
    }
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.incoming.push_back(std::move(w));
}

// Drops started tasks that finished or were cancelled; logs the failures.
void sweepRoots() {
    auto& s = state();
    std::vector<Task<>> roots;
    {
        std::lock_guard lock(s.mutex);
        roots.swap(s.roots);
    }
    std::vector<Task<>> keep;
    std::vector<Task<>> drop;
    for (auto& task : roots) {
        if (task.isDone()) {
            if (task.hasError()) detail::logTaskFailure(task.error());
            drop.push_back(std::move(task));
        } else if (detail::isCancelled(*task.state())) {
            drop.push_back(std::move(task));
        } else {
            keep.push_back(std::move(task));
        }
    }
    {
        std::lock_guard lock(s.mutex);
        // Tasks started meanwhile go after the ones that were already running.
        for (auto& t : s.roots) keep.push_back(std::move(t));
        s.roots.swap(keep);
    }
    // Destroying frames runs their locals' destructors, which may start or drop tasks.
    drop.clear();
}

// True when the waiter should resume now.
bool due(Waiter& w) {
    switch (w.kind) {
        case Waiter::Kind::NextFrame:
            return true;
        case Waiter::Kind::Delay: {
            double now = clockReading(w.timeKind);
            if (!w.started) {
                w.started = true;
                w.start = now;
                return false;
            }
            // Compared in float: the wait was asked in float seconds.
            return static_cast<float>(now - w.start) >= w.seconds;
        }
        case Waiter::Kind::WaitUntil:
            try {
                return w.condition();
            } catch (...) {
                *w.failure = std::current_exception();
                return true;
            }
    }
    return true;
}

}  // namespace

namespace detail {

void scheduleDelay(std::coroutine_handle<> frame, std::shared_ptr<TaskState> taskState, float seconds,
                   TimeKind kind) {
    Waiter w;
    w.kind = Waiter::Kind::Delay;
    w.frame = frame;
    w.state = std::move(taskState);
    w.seconds = seconds;
    w.timeKind = kind;
    registerWaiter(std::move(w));
}

void scheduleNextFrame(std::coroutine_handle<> frame, std::shared_ptr<TaskState> taskState) {
    Waiter w;
    w.kind = Waiter::Kind::NextFrame;
    w.frame = frame;
    w.state = std::move(taskState);
    registerWaiter(std::move(w));
}

void scheduleWaitUntil(std::coroutine_handle<> frame, std::shared_ptr<TaskState> taskState,
                       std::function<bool()> condition, std::shared_ptr<std::exception_ptr> failure) {
    Waiter w;
    w.kind = Waiter::Kind::WaitUntil;
    w.frame = frame;
    w.state = std::move(taskState);
    w.condition = std::move(condition);
    w.failure = std::move(failure);
    registerWaiter(std::move(w));
}

void adoptTask(Task<> task) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.roots.push_back(std::move(task));
}

void logTaskFailure(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Log::error(std::string("[Tasks] A started task failed: ") + e.what());
    } catch (...) {
        Log::error("[Tasks] A started task failed: unknown exception");
    }
}

size_t adoptedCount() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.roots.size();
}

}  // namespace detail

void TaskScheduler::tick() {
    auto& s = state();
    sweepRoots();

    std::vector<Waiter> current;
    {
        std::lock_guard lock(s.mutex);
        ++s.passes;
        current.swap(s.waiting);
        for (auto& w : s.incoming) current.push_back(std::move(w));
        s.incoming.clear();
    }
    std::vector<Waiter> keep;
    keep.reserve(current.size());
    for (auto& w : current) {
        // A task resumed earlier in this pass may have cancelled this one.
        if (detail::isCancelled(*w.state)) continue;
        if (!due(w)) {
            keep.push_back(std::move(w));
            continue;
        }
        detail::resumeFrame(w.frame, w.state);
    }
    {
        std::lock_guard lock(s.mutex);
        // Waits registered during this pass are in incoming and start with the next one.
        s.waiting = std::move(keep);
    }

    sweepRoots();
}

void TaskScheduler::reset() {
    auto& s = state();
    std::vector<Task<>> roots;
    std::vector<Waiter> waiting;
    std::vector<Waiter> incoming;
    {
        std::lock_guard lock(s.mutex);
        roots.swap(s.roots);
        waiting.swap(s.waiting);
        incoming.swap(s.incoming);
        s.passes = 0;
    }
    // A destroyed frame may start new tasks from a destructor: drop those as well.
    while (!roots.empty() || !waiting.empty() || !incoming.empty()) {
        for (auto& w : waiting) detail::cancel(*w.state);
        for (auto& w : incoming) detail::cancel(*w.state);
        waiting.clear();
        incoming.clear();
        roots.clear();
        std::lock_guard lock(s.mutex);
        roots.swap(s.roots);
        waiting.swap(s.waiting);
        incoming.swap(s.incoming);
    }
}

size_t TaskScheduler::waitingCount() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.waiting.size() + s.incoming.size();
}

size_t TaskScheduler::passCount() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.passes;
}

}  // namespace engine

namespace {
[[maybe_unused]] const bool kResetRegistered =
    engine::GlobalResets::add(engine::ResetStage::Work, "engine::TaskScheduler", &engine::TaskScheduler::reset);
}  // namespace
