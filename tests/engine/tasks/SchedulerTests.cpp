/*
 * Checks when tasks resume, who keeps them alive and which thread they are on. A task runs at once
 * up to its first real wait; after that, each step() of the fixture plays one frame, in which the
 * scheduler resumes what is due. The tests count steps to pin the exact frame. Whether a dropped
 * task's frame was really destroyed is read from a Sentinel held inside it, and a flag set after
 * the wait shows whether the task ever went on.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/log/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/tasks/Awaiters.h"
#include "engine/tasks/MainThreadDispatcher.h"
#include "engine/tasks/TaskScheduler.h"
#include "engine/tasks/Tasks.h"
#include "engine/tasks/WorkerPool.h"
#include "engine/time/Time.h"
#include "tests/support/CurrentThread.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ParamNames.h"

using namespace engine;

namespace {

// Records its destruction: shows that a frame holding it was destroyed.
struct Sentinel {
    // Points to a flag outside the coroutine frame, which must outlive the frame.
    bool* destroyed;
    ~Sentinel() { *destroyed = true; }
};

class TaskSchedulerTest : public testing_support::EngineFixture {};

// The reference is kept in the coroutine frame, so the caller's flag has to live as long as the
// task.
Task<> waitThenMark(float seconds, TimeKind kind, bool& done) {
    co_await delay(seconds, kind);
    done = true;
}

}  // namespace

struct DelayCase {
    float seconds;
    double secondsPerFrame;
    int framesToResume;
};
// GoogleTest finds this by argument lookup, so it has to stay in the same namespace as DelayCase.
void PrintTo(const DelayCase& c, std::ostream* os) {
    *os << c.seconds << " s at " << c.secondsPerFrame << " s a frame -> frame " << c.framesToResume;
}

class DelayFrames : public TaskSchedulerTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(DelayFrames, ResumesAtTheFirstFrameWhoseTimeReachesTheDelay) {
    const auto c = GetParam();
    bool done = false;
    auto task = waitThenMark(c.seconds, TimeKind::Scaled, done);
    // Stops one frame short, so that resuming too early fails as well as resuming too late.
    step(c.framesToResume - 1, c.secondsPerFrame);
    EXPECT_FALSE(done);
    step(1, c.secondsPerFrame);
    EXPECT_TRUE(done);
    EXPECT_TRUE(task.isDone());
}

// 0.25 s at 0.1 s a frame ends at frame 3, since 0.2 is still short and 0.3 is past it. Sixty
// steps of 1/60 must count as a full second in spite of rounding, and a delay of 0 still waits for
// one frame.
INSTANTIATE_TEST_SUITE_P(Steps, DelayFrames,
                         ::testing::Values(DelayCase{0.5f, 0.1, 5}, DelayCase{1.f, 1.0 / 60, 60},
                                           DelayCase{0.f, 1.0 / 60, 1}, DelayCase{0.25f, 0.1, 3}),
                         testing_support::PrintedParamName());

TEST_F(TaskSchedulerTest, ScaledDelaysStopWhileTheTimeScaleIsZeroUnscaledOnesDoNot) {
    Time::setTimeScale(0.f);
    bool scaled = false;
    bool unscaled = false;
    auto a = waitThenMark(0.5f, TimeKind::Scaled, scaled);
    auto b = waitThenMark(0.5f, TimeKind::Unscaled, unscaled);
    runFor(1.0);
    EXPECT_FALSE(scaled);
    EXPECT_TRUE(unscaled);
    Time::setTimeScale(1.f);
    // No scaled time passed while the scale was 0, so the whole half second is still to come.
    runFor(0.5);
    EXPECT_TRUE(scaled);
}

TEST_F(TaskSchedulerTest, NextFrameResumesOncePerFrameNeverTwiceInOnePass) {
    int frames = 0;
    auto body = [&]() -> Task<> {
        for (int i = 0; i < 3; ++i) {
            // From the second round on, this wait is set up while the scheduler is resuming tasks.
            // It must count for the next frame and not be picked up by the same pass.
            co_await nextFrame();
            ++frames;
        }
    };
    auto loop = body();
    EXPECT_EQ(frames, 0);
    for (int expected = 1; expected <= 3; ++expected) {
        step();
        EXPECT_EQ(frames, expected);
    }
    EXPECT_TRUE(loop.isDone());
}

TEST_F(TaskSchedulerTest, WaitUntilChecksOncePerFrameAndGoesOnWhenTrue) {
    bool open = false;
    int checks = 0;
    bool passed = false;
    auto body = [&]() -> Task<> {
        co_await waitUntil([&] {
            ++checks;
            return open;
        });
        passed = true;
    };
    auto gate = body();
    EXPECT_EQ(checks, 1);  // checked once on the spot
    step(3);
    // The check on the spot plus one for each of the three frames.
    EXPECT_EQ(checks, 4);
    EXPECT_FALSE(passed);
    open = true;
    step();
    EXPECT_TRUE(passed);
    step(2);
    // The fifth check found the condition true; the two frames after it do not ask again.
    EXPECT_EQ(checks, 5);

    // Already true: no suspension at all.
    bool immediate = false;
    auto ready = [&]() -> Task<> {
        co_await waitUntil([] { return true; });
        immediate = true;
    };
    auto now = ready();
    // No step was made, so the task must have run through inside the call.
    EXPECT_TRUE(immediate);
}

TEST_F(TaskSchedulerTest, AThrowingConditionFailsTheWaitingTask) {
    bool armed = false;
    auto body = [&]() -> Task<> {
        co_await waitUntil([&]() -> bool {
            if (armed) throw std::runtime_error("condition broke");
            return false;
        });
    };
    auto t = body();
    step();
    armed = true;
    step();
    ASSERT_TRUE(t.isDone());
    // The exception was thrown inside the scheduler's pass but is kept in the task, and comes out
    // only when the result is asked for.
    EXPECT_THROW(t.result(), std::runtime_error);
    // The failed wait is also taken off the list, or its condition would be called again in each
    // frame.
    EXPECT_EQ(TaskScheduler::waitingCount(), 0u);
}

TEST_F(TaskSchedulerTest, ADestroyedUnawaitedTaskIsDestroyedWithItsFrameAndNeverResumes) {
    bool destroyed = false;
    bool continued = false;
    auto body = [&]() -> Task<> {
        Sentinel s{&destroyed};
        co_await delay(0.1f);
        continued = true;
    };
    {
        // The Task object owns the coroutine frame, so leaving this block destroys the frame and
        // its locals.
        auto t = body();
        EXPECT_FALSE(destroyed);
    }
    EXPECT_TRUE(destroyed);
    // Runs well past the 0.1 s delay: a wait still on the scheduler's list would resume a frame
    // that no longer exists.
    runFor(1.0);
    EXPECT_FALSE(continued);
}

namespace {

class Holder final : public Component {};

Task<> inner(bool& innerDestroyed, bool& continued) {
    Sentinel s{&innerDestroyed};
    co_await delay(1.f);
    continued = true;
}

Task<> outer(bool& outerDestroyed, bool& innerDestroyed, bool& continued) {
    Sentinel s{&outerDestroyed};
    // The awaited task is a temporary in this coroutine's frame, so destroying the outer frame
    // takes the inner one with it.
    co_await inner(innerDestroyed, continued);
    continued = true;
}

}  // namespace

TEST_F(TaskSchedulerTest, DestroyingTheOwnerCancelsTheTaskAndDestroysEveryNestedFrame) {
    auto& object = GameObject::create("Owner");
    auto& holder = object.add<Holder>();
    bool outerDestroyed = false;
    bool innerDestroyed = false;
    bool continued = false;
    auto handle = Tasks::run(outer(outerDestroyed, innerDestroyed, continued), holder.handle());
    step();
    EXPECT_TRUE(handle.isRunning());

    holder.destroy();
    step();  // the component goes at the end of this frame
    step();  // the next task pass drops the task
    EXPECT_TRUE(innerDestroyed);
    EXPECT_TRUE(outerDestroyed);
    EXPECT_TRUE(handle.isCancelled());
    EXPECT_EQ(Tasks::runningCount(), 0u);
    runFor(2.0);
    EXPECT_FALSE(continued);
}

TEST_F(TaskSchedulerTest, ATaskWithALiveOwnerRunsToTheEnd) {
    auto& holder = GameObject::create("Owner").add<Holder>();
    bool done = false;
    auto handle = Tasks::run(waitThenMark(0.5f, TimeKind::Scaled, done), holder.handle());
    runFor(0.5);
    EXPECT_TRUE(done);
    EXPECT_TRUE(handle.isDone());
    // The handle reports the end at once; one more frame gives the list of running tasks time to
    // drop the entry.
    step();
    EXPECT_EQ(Tasks::runningCount(), 0u);
}

TEST_F(TaskSchedulerTest, CancelThroughTheHandleStopsTheTaskAtTheNextPass) {
    bool destroyed = false;
    bool continued = false;
    auto body = [&]() -> Task<> {
        Sentinel s{&destroyed};
        co_await nextFrame();
        continued = true;
    };
    auto handle = Tasks::run(body());
    // The task is due in the very pass that comes next, so the cancel has to be looked at before
    // the resume.
    handle.cancel();
    step();
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(continued);
    EXPECT_TRUE(handle.isCancelled());
    EXPECT_FALSE(handle.isRunning());
}

TEST_F(TaskSchedulerTest, ExceptionsEscapingStartedTasksAreLoggedNotRethrown) {
    LogCapture log;
    Tasks::run([]() -> Task<> {
        co_await nextFrame();
        throw std::runtime_error("late failure");
    }());
    Tasks::run([]() -> Task<> {
        throw std::runtime_error("early failure");
        // Never reached, but without it the lambda would be no coroutine and would throw straight
        // at the caller.
        co_return;
    }());
    // Logged before any step, because a started task runs at once up to its first wait.
    EXPECT_TRUE(log.contains(LogLevel::Error, "[Tasks] A started task failed: early failure"));
    EXPECT_NO_THROW(step());
    EXPECT_TRUE(log.contains(LogLevel::Error, "[Tasks] A started task failed: late failure"));
    EXPECT_EQ(Tasks::runningCount(), 0u);
}

TEST_F(TaskSchedulerTest, ResetDropsEveryPendingTask) {
    bool destroyed = false;
    bool continued = false;
    auto body = [&]() -> Task<> {
        Sentinel s{&destroyed};
        co_await delay(1.f);
        continued = true;
    };
    Tasks::run(body());
    EXPECT_EQ(TaskScheduler::waitingCount(), 1u);
    TaskScheduler::reset();
    // Reset destroys the frame without resuming it: the Sentinel has run while `continued` stays
    // false.
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(TaskScheduler::waitingCount(), 0u);
    EXPECT_EQ(Tasks::runningCount(), 0u);
    runFor(2.0);
    EXPECT_FALSE(continued);
}

TEST_F(TaskSchedulerTest, SwitchesToAWorkerAndBackToTheMainThread) {
    const auto mainId = std::this_thread::get_id();
    std::thread::id workerId;
    std::thread::id backId;
    bool onWorker = false;
    auto body = [&]() -> Task<int> {
        co_await switchToWorker();
        workerId = testing_support::currentThread();
        onWorker = WorkerPool::isWorkerThread();
        co_await switchToMainThread();
        backId = testing_support::currentThread();
        co_return 7;
    };
    auto hop = body();
    // The ids and flags above are plain variables written on two threads, so they are read only
    // after the task is done.
    ASSERT_TRUE(stepUntil([&] { return hop.isDone(); }));
    EXPECT_EQ(hop.result(), 7);
    EXPECT_NE(workerId, mainId);
    EXPECT_TRUE(onWorker);
    EXPECT_EQ(backId, mainId);
    EXPECT_TRUE(MainThreadDispatcher::isMainThread());
}

TEST_F(TaskSchedulerTest, AnExceptionOnAWorkerReachesTheAwaitingTask) {
    auto failing = []() -> Task<> {
        co_await switchToWorker();
        throw std::runtime_error("worker failure");
    };
    std::string caught;
    auto body = [&]() -> Task<> {
        try {
            co_await failing();
        } catch (const std::runtime_error& e) {
            caught = e.what();
        }
        // The failing task ended on a worker and made no hop back, so this one asks for the main
        // thread itself. It does so after the handler because co_await is not allowed inside a
        // catch block.
        co_await switchToMainThread();
    };
    auto t = body();
    ASSERT_TRUE(stepUntil([&] { return t.isDone(); }));
    EXPECT_EQ(caught, "worker failure");
}

TEST_F(TaskSchedulerTest, CancellingWhileOnAWorkerWaitsForItThenNeverComesBack) {
    auto& holder = GameObject::create("Owner").add<Holder>();
    std::atomic<bool> started{false};
    std::atomic<bool> gate{false};
    bool destroyed = false;
    bool continued = false;
    auto body = [&]() -> Task<> {
        Sentinel s{&destroyed};
        co_await switchToWorker();
        started = true;
        while (!gate) std::this_thread::yield();
        co_await switchToMainThread();
        continued = true;
    };
    Tasks::run(body(), holder.handle());
    while (!started) std::this_thread::yield();

    // The worker is inside the coroutine at this moment, so its frame must not be destroyed until
    // the worker has left it.
    holder.destroy();
    step();  // the owner goes
    // Opens the gate whether the next pass is already waiting for the worker or not.
    std::thread opener([&] {
        // The step below may block the main thread until the worker is out, so another thread has
        // to open the gate. The sleep makes it likely that the step is already waiting by then.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        gate = true;
    });
    step();  // drops the task once the worker is out of it
    opener.join();
    EXPECT_TRUE(destroyed);
    // Gives a hop back to the main thread that was still queued the chance to show up.
    step(3);
    EXPECT_FALSE(continued);
    EXPECT_EQ(Tasks::runningCount(), 0u);
}

TEST_F(TaskSchedulerTest, TasksResumeAfterUpdateAndBeforeLateUpdate) {
    std::vector<std::string> order;
    struct Recorder final : Component {
        std::vector<std::string>* order = nullptr;
        void update() override { order->push_back("update"); }
        void lateUpdate() override { order->push_back("late"); }
    };
    GameObject::create("Recorder").add<Recorder>().order = &order;
    auto body = [&]() -> Task<> {
        co_await nextFrame();
        order.push_back("task");
    };
    // Started before the step, so its wait falls due in the same frame that calls update and
    // lateUpdate.
    auto t = body();
    step();
    EXPECT_EQ(order, (std::vector<std::string>{"update", "task", "late"}));
}
