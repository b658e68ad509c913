/*
 * Checks what happens within a frame and between frames. For the order of a frame, a component, a
 * scene builder, a queued job and a task all append to one list owned by the fixture, and that
 * list is compared with the expected sequence. The clock tests pass frame lengths to step() and
 * runFor() instead of waiting, so their numbers can be worked out; only the idling tests use real
 * time.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/loop/FrameLoop.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/tasks/Awaiters.h"
#include "engine/tasks/MainThreadDispatcher.h"
#include "engine/tasks/TaskScheduler.h"
#include "engine/time/Time.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class FrameLoopTest : public testing_support::EngineFixture {
protected:
    // Outlives the test body: components still record while the fixture tears down.
    std::vector<std::string> order;
    // No frame has a negative length, so a value still at -1 would show that update() never ran.
    float seenDelta = -1.f;
};

struct Recorder final : Component {
    // Must be set before the first step: the callbacks use it without a check, whereas seenDelta
    // may stay null.
    std::vector<std::string>* order = nullptr;
    float* seenDelta = nullptr;
    bool destroyInLateUpdate = false;
    void update() override {
        if (seenDelta) *seenDelta = Time::deltaTime();
        order->push_back("update");
    }
    void lateUpdate() override {
        order->push_back("late");
        if (destroyInLateUpdate) destroy();
    }
    void onDestroy() override { order->push_back("destroyed"); }
    void onApplicationPause(bool paused) override { order->push_back(paused ? "paused" : "resumed"); }
    void onApplicationQuit() override { order->push_back("quit"); }
};

}  // namespace

TEST_F(FrameLoopTest, RunsOneFrameInItsDocumentedOrder) {
    auto& object = GameObject::create("Recorder");
    // The frame under test also loads a scene, and the component has to survive that to record its
    // later steps.
    object.dontDestroyOnLoad();
    auto& recorder = object.add<Recorder>();
    recorder.order = &order;
    recorder.seenDelta = &seenDelta;
    step();  // start the component
    // Drops what the starting frame recorded, so the list holds a single frame.
    order.clear();

    SceneManager::registerScene("Next", [&](Scene&) { order.push_back("load"); });
    // Only asks for the load. The builder runs inside the next step, after the dispatched job,
    // although that job is queued later.
    ASSERT_TRUE(SceneManager::loadScene("Next"));
    MainThreadDispatcher::enqueue([&] { order.push_back("dispatch"); });
    // The closure has a name and lives to the end of the test, so its captures are still valid
    // when the task resumes in a later frame.
    auto body = [&]() -> Task<> {
        co_await nextFrame();
        order.push_back("task");
    };
    auto task = body();
    recorder.destroyInLateUpdate = true;

    step(1, 0.25);
    EXPECT_EQ(order, (std::vector<std::string>{"dispatch", "load", "update", "task", "late", "destroyed"}));
    EXPECT_FLOAT_EQ(seenDelta, 0.25f);
}

TEST_F(FrameLoopTest, PauseAndQuitReachTheComponents) {
    GameObject::create("Recorder").add<Recorder>().order = &order;
    step();
    order.clear();
    FrameLoop::pause(true);
    FrameLoop::pause(false);
    FrameLoop::quit();
    // No step() comes between the calls and this check: each call reaches the component before it
    // returns.
    EXPECT_EQ(order, (std::vector<std::string>{"paused", "resumed", "quit"}));
}

TEST_F(FrameLoopTest, RunForCoversTheTimeInWholeFrames) {
    runFor(0.5);
    // Half a second in 30 frames means a default frame of 1/60 s. The second run adds ten frames
    // of 0.1 s, and rounding must not add an eleventh.
    EXPECT_EQ(Time::frameCount(), 30);
    EXPECT_NEAR(Time::time(), 0.5, 1e-9);
    runFor(1.0, 0.1);
    EXPECT_EQ(Time::frameCount(), 40);
}

TEST_F(FrameLoopTest, BetweenFramesATaskComingBackFromAWorkerGoesOnAtOnce) {
    std::atomic<bool> back{false};
    const auto mainThread = std::this_thread::get_id();
    std::thread::id resumedOn;
    auto body = [&]() -> Task<> {
        co_await switchToWorker();
        co_await switchToMainThread();
        resumedOn = std::this_thread::get_id();
        back = true;
    };
    auto task = body();
    // Compared again at the end: the task has to come back through idling alone, without a
    // scheduler pass.
    const size_t passes = TaskScheduler::passCount();
    // Well before the deadline: idling returns once the deadline passes, not when the task is back.
    const auto started = std::chrono::steady_clock::now();
    // Idles in slices of 50 ms, so the flag is looked at often, and gives up after ten seconds
    // instead of hanging.
    while (!back && std::chrono::steady_clock::now() - started < std::chrono::seconds(10))
        FrameLoop::idleUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(50));
    EXPECT_TRUE(back.load());
    EXPECT_TRUE(task.isDone());
    EXPECT_EQ(resumedOn, mainThread);
    EXPECT_EQ(TaskScheduler::passCount(), passes) << "no frame ran";
}

TEST_F(FrameLoopTest, IdlingWithNothingQueuedWaitsForTheDeadline) {
    const auto started = std::chrono::steady_clock::now();
    FrameLoop::idleUntil(started + std::chrono::milliseconds(20));
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(20));
}

TEST_F(FrameLoopTest, AStalledFrameIsCutForTheFrameClockButNotForRealTime) {
    // Four frames of 0.25 s, so real time stands at 1 s before the stall and at 61 s after it.
    runFor(1.0, 0.25);
    Time::setTimeScale(0.5f);
    step(1, 60.0);
    EXPECT_NEAR(Time::unscaledDeltaTime(), Time::maximumDeltaTime(), 1e-6);
    // The cut comes first and the time scale is applied to what is left.
    EXPECT_NEAR(Time::deltaTime(), Time::maximumDeltaTime() * 0.5f, 1e-6);
    EXPECT_DOUBLE_EQ(Time::realDeltaTime(), 60.0);
    EXPECT_DOUBLE_EQ(Time::realTime(), 61.0);
    step(1, 0.25);
    EXPECT_DOUBLE_EQ(Time::realDeltaTime(), 0.25);
    // The time scale is static, so it is put back for whatever runs next.
    Time::setTimeScale(1.0f);
}
