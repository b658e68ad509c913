#pragma once
// What a Task can wait for. Timers, frame yields and conditions are resumed by the task
// scheduler's pass on the main loop (TaskScheduler::tick, driven by the frame loop);
// switchToWorker resumes on a pool thread, switchToMainThread at the dispatcher's next pass.
// Every resumption first checks that the waiting task was not cancelled meanwhile.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>

#include "engine/tasks/Task.h"

namespace engine {

// Which frame step a delay counts: the scaled one stops while the time scale is 0.
enum class TimeKind { Scaled, Unscaled };

namespace detail {
void scheduleDelay(std::coroutine_handle<> frame, std::shared_ptr<TaskState> state, float seconds, TimeKind kind);
void scheduleNextFrame(std::coroutine_handle<> frame, std::shared_ptr<TaskState> state);
void scheduleWaitUntil(std::coroutine_handle<> frame, std::shared_ptr<TaskState> state,
                       std::function<bool()> condition, std::shared_ptr<std::exception_ptr> failure);
void scheduleOnWorker(std::coroutine_handle<> frame, std::shared_ptr<TaskState> state);
void scheduleOnMainThread(std::coroutine_handle<> frame, std::shared_ptr<TaskState> state);
}  // namespace detail

// Resumes at the first scheduler pass, after the one it was awaited in, at which at least
// `seconds` of frame time have passed since it was awaited.
struct DelayAwaiter {
    float seconds;
    TimeKind kind;
    bool await_ready() const noexcept { return false; }
    template <detail::TaskPromiseLike P>
    void await_suspend(std::coroutine_handle<P> frame) {
        detail::scheduleDelay(frame, frame.promise().state, seconds, kind);
    }
    void await_resume() const noexcept {}
};

// Resumes at the next scheduler pass.
struct NextFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    template <detail::TaskPromiseLike P>
    void await_suspend(std::coroutine_handle<P> frame) {
        detail::scheduleNextFrame(frame, frame.promise().state);
    }
    void await_resume() const noexcept {}
};

// Goes on at once when the condition already holds, else checks it once per scheduler pass.
// A condition that throws ends the wait with that exception.
struct WaitUntilAwaiter {
    std::function<bool()> condition;
    std::shared_ptr<std::exception_ptr> failure = std::make_shared<std::exception_ptr>();
    bool await_ready() const { return !condition || condition(); }
    template <detail::TaskPromiseLike P>
    void await_suspend(std::coroutine_handle<P> frame) {
        detail::scheduleWaitUntil(frame, frame.promise().state, std::move(condition), failure);
    }
    void await_resume() const {
        if (*failure) std::rethrow_exception(*failure);
    }
};

// Resumes on a thread of the worker pool. Work there must not block waiting for the main
// loop: cancelling the task waits for the worker to reach its next suspension. A task that
// awaits one finishing on a worker goes on on that worker until it switches back.
struct WorkerAwaiter {
    bool await_ready() const noexcept { return false; }
    template <detail::TaskPromiseLike P>
    void await_suspend(std::coroutine_handle<P> frame) {
        detail::scheduleOnWorker(frame, frame.promise().state);
    }
    void await_resume() const noexcept {}
};

// Resumes on the main loop at the dispatcher's next pass (also when already on it).
struct MainThreadAwaiter {
    bool await_ready() const noexcept { return false; }
    template <detail::TaskPromiseLike P>
    void await_suspend(std::coroutine_handle<P> frame) {
        detail::scheduleOnMainThread(frame, frame.promise().state);
    }
    void await_resume() const noexcept {}
};

inline DelayAwaiter delay(float seconds, TimeKind kind = TimeKind::Scaled) { return {seconds, kind}; }
inline NextFrameAwaiter nextFrame() { return {}; }
inline WaitUntilAwaiter waitUntil(std::function<bool()> condition) { return {std::move(condition)}; }
inline WorkerAwaiter switchToWorker() { return {}; }
inline MainThreadAwaiter switchToMainThread() { return {}; }

}  // namespace engine
