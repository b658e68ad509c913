#pragma once
// Task<T>: the engine's coroutine type. Tasks start eagerly: calling a Task-returning
// function runs its body on the spot until the first suspension, so the caller sees
// every synchronous side effect before it gets the Task back.
//
// A Task owns its coroutine frame. Destroying a Task that has not finished cancels it:
// the frame (with every task it was awaiting) is destroyed and never resumed again.
// `co_await task` gives the result or rethrows the task's exception. To start a task
// without awaiting it, hand it to Tasks::run (engine/tasks/Tasks.h).
//
// Awaitables: delay, nextFrame, waitUntil, switchToWorker, switchToMainThread
// (engine/tasks/Awaiters.h). A Task object itself is not thread-safe: keep it on the
// thread that owns it (normally the main loop).
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "engine/tasks/TaskState.h"

namespace engine {

template <class T = void>
class Task;

namespace detail {

// Any promise that carries a TaskState can await the engine's awaitables.
template <class P>
concept TaskPromiseLike = requires(P& p) {
    { p.state } -> std::convertible_to<std::shared_ptr<TaskState>>;
};

struct TaskPromiseBase {
    std::shared_ptr<TaskState> state = std::make_shared<TaskState>();
    std::exception_ptr error;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> frame) noexcept {
            return completeFrame(*frame.promise().state);
        }
        void await_resume() const noexcept {}
    };

    std::suspend_never initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void unhandled_exception() noexcept { error = std::current_exception(); }
};

template <class T>
struct TaskPromise final : TaskPromiseBase {
    std::optional<T> value;
    Task<T> get_return_object();
    template <class U = T>
        requires std::is_convertible_v<U&&, T>
    void return_value(U&& v) {
        value.emplace(std::forward<U>(v));
    }
};

template <>
struct TaskPromise<void> final : TaskPromiseBase {
    Task<void> get_return_object();
    void return_void() const noexcept {}
};

}  // namespace detail

template <class T>
class [[nodiscard]] Task {
public:
    using promise_type = detail::TaskPromise<T>;
    using Frame = std::coroutine_handle<promise_type>;

    Task() = default;
    Task(Task&& other) noexcept : _frame(std::exchange(other._frame, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            release();
            _frame = std::exchange(other._frame, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { release(); }

    // False for a default-constructed or moved-from Task.
    bool valid() const { return static_cast<bool>(_frame); }
    bool isDone() const { return _frame && _frame.promise().state->done.load(std::memory_order_acquire); }
    bool hasError() const { return isDone() && _frame.promise().error != nullptr; }
    std::exception_ptr error() const { return isDone() ? _frame.promise().error : nullptr; }

    // The finished task's result; rethrows its exception. Asking before it is done (or
    // of an empty Task) is a programming fault.
    decltype(auto) result() {
        checkFinished();
        auto& p = _frame.promise();
        if (p.error) std::rethrow_exception(p.error);
        if constexpr (std::is_void_v<T>) {
            return;
        } else {
            return static_cast<T&>(*p.value);
        }
    }

    auto operator co_await() & noexcept { return Awaiter<false>{this}; }
    auto operator co_await() && noexcept { return Awaiter<true>{this}; }

    // Scheduler plumbing: the state block shared with pending resumptions.
    const std::shared_ptr<detail::TaskState>& state() const { return _frame.promise().state; }

private:
    friend promise_type;
    explicit Task(Frame frame) : _frame(frame) {}

    template <bool MoveResult>
    struct Awaiter {
        Task* task;
        std::shared_ptr<detail::TaskState> childState{};
        bool linked = false;

        Awaiter(Task* t) : task(t) {
            if (task->_frame) childState = task->_frame.promise().state;
        }
        Awaiter(const Awaiter&) = delete;
        Awaiter& operator=(const Awaiter&) = delete;
        ~Awaiter() {
            if (linked) detail::unlinkAwaiter(*childState);
        }

        bool await_ready() const noexcept { return !childState || childState->done.load(std::memory_order_acquire); }
        template <detail::TaskPromiseLike P>
        bool await_suspend(std::coroutine_handle<P> parent) {
            // Set first: once linked, the child may finish on a worker and resume the
            // parent before linkAwaiter even returns here.
            linked = true;
            if (detail::linkAwaiter(*childState, parent.promise().state, parent)) return true;
            linked = false;
            return false;
        }
        decltype(auto) await_resume() {
            linked = false;
            if constexpr (MoveResult && !std::is_void_v<T>) {
                return T(std::move(task->result()));
            } else {
                return task->result();
            }
        }
    };

    void checkFinished() const {
        if (!_frame) throw std::logic_error("[Task] result() of an empty task");
        if (!isDone()) throw std::logic_error("[Task] result() of an unfinished task");
    }

    void release() noexcept {
        if (!_frame) return;
        auto frame = std::exchange(_frame, {});
        // Keep the state alive past the frame: releaseFrame reads it after destroying.
        std::shared_ptr<detail::TaskState> state = frame.promise().state;
        detail::releaseFrame(frame, *state);
    }

    Frame _frame{};
};

namespace detail {

template <class T>
Task<T> TaskPromise<T>::get_return_object() {
    return Task<T>(std::coroutine_handle<TaskPromise<T>>::from_promise(*this));
}

inline Task<void> TaskPromise<void>::get_return_object() {
    return Task<void>(std::coroutine_handle<TaskPromise<void>>::from_promise(*this));
}

}  // namespace detail

}  // namespace engine
