// The transition curtain: fade in, the action behind it, the hold and the fade out in real
// time; a second transition while one runs; an action that fails.
#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/tasks/Awaiters.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UI.h"
#include "shell/layout/ShowcaseTransitionCurtain.h"
#include "tests/support/EngineFixture.h"

namespace {

using Drevikon::UI::ShowcaseTransitionCurtain;

// Wakes one curtain with a title and collects the error lines from the log. The mutex guards that
// list, as a line may be logged from another thread.
class Curtain : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Log::setConsoleEnabled(false);
        sink = engine::Log::addSink([this](const engine::LogEntry& e) {
            std::lock_guard lock(mutex);
            if (e.level == engine::LogLevel::Error) errors.push_back(e.text);
        });
        auto& canvas = engine::ui::createCanvas("Canvas");
        auto& object = engine::ui::createChild(canvas, "Curtain");
        title = &engine::ui::createChild(object, "Title").add<engine::ui::Label>("");
        // Inactive while the component is added, so titleText is set before the curtain wakes.
        object.setActive(false);
        curtain = &object.add<ShowcaseTransitionCurtain>();
        curtain->titleText = title->handleAs<engine::ui::Label>();
        object.setActive(true);
        // Fetched after waking, because the fixture adds no canvas group: the curtain has to
        // provide it.
        group = object.get<engine::ui::CanvasGroup>();
    }
    void TearDown() override {
        // The engine goes down first, so the sink still hears what that logs. The sink holds this
        // fixture and must be removed before the fixture is gone.
        EngineFixture::TearDown();
        engine::Log::removeSink(sink);
        engine::Log::setConsoleEnabled(true);
    }
    // Sets done once the curtain's own task has ended. The name and action are held by value
    // across the waits, but done is a reference, so the caller's flag must outlive the transition.
    engine::Task<> transition(std::function<engine::Task<>()> action, bool& done, std::string name = "Level 5") {
        co_await curtain->ExecuteTransitionAsync(std::move(name), "Rebuilding", std::move(action));
        done = true;
    }

    ShowcaseTransitionCurtain* curtain = nullptr;
    engine::ui::CanvasGroup* group = nullptr;
    engine::ui::Label* title = nullptr;
    int sink = 0;
    std::mutex mutex;
    std::vector<std::string> errors;
};

TEST_F(Curtain, StartsInvisibleAndClickThrough) {
    ASSERT_NE(group, nullptr);
    EXPECT_FLOAT_EQ(group->alpha(), 0);
    EXPECT_FALSE(group->blocksRaycasts());
    EXPECT_FALSE(group->interactable());
    EXPECT_EQ(ShowcaseTransitionCurtain::GetOrCreate(), curtain);
}

TEST_F(Curtain, FadesInRunsTheActionHoldsAndFadesOutInRealTime) {
    // With game time stopped, any fade or hold counted in scaled time would never end. The scale
    // is put back at the end for the tests that follow.
    engine::Time::setTimeScale(0);  // the game may be paused behind it
    bool ran = false, done = false;
    float alphaDuringAction = -1;
    engine::Tasks::run(transition(
        [&]() -> engine::Task<> {
            ran = true;
            alphaDuringAction = group->alpha();
            co_return;
        },
        done));
    step();
    EXPECT_TRUE(curtain->IsTransitioning());
    EXPECT_TRUE(group->blocksRaycasts());
    EXPECT_EQ(title->text(), "Level 5");
    EXPECT_GT(group->alpha(), 0);
    EXPECT_LT(group->alpha(), 1);
    // By 0.4 s the fade in is over and the action has run behind full cover. At 0.8 s the hold
    // still keeps alpha at 1, and by 1.4 s the fade out has finished too.
    runFor(0.4);
    EXPECT_TRUE(ran);
    EXPECT_FLOAT_EQ(alphaDuringAction, 1);
    runFor(0.4);
    EXPECT_FLOAT_EQ(group->alpha(), 1) << "held for 0.5 s";
    runFor(0.6);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(group->alpha(), 0);
    EXPECT_FALSE(group->blocksRaycasts());
    EXPECT_FALSE(curtain->IsTransitioning());
    engine::Time::setTimeScale(1);
}

TEST_F(Curtain, ASecondTransitionWhileOneRunsCompletesAtOnceAndShowsNothingNew) {
    bool first = false, second = false, secondRan = false;
    // An empty action is allowed: the curtain simply fades in, holds and goes.
    engine::Tasks::run(transition({}, first));
    step(3);
    engine::Tasks::run(transition(
        [&]() -> engine::Task<> {
            secondRan = true;
            co_return;
        },
        second, "Level 15"));
    step();
    // The second caller is released at once, though its action is dropped, so a finished call does
    // not mean that the action ran.
    EXPECT_TRUE(second);
    EXPECT_FALSE(secondRan);
    EXPECT_EQ(title->text(), "Level 5");
    // Lets the first transition finish while the flag it refers to still exists, and shows that
    // the second call did not disturb it.
    runFor(1.5);
    EXPECT_TRUE(first);
}

TEST_F(Curtain, AFailingActionIsLoggedAndTheCurtainStillGoes) {
    bool done = false;
    engine::Tasks::run(transition(
        []() -> engine::Task<> {
            // Waiting one frame first makes the exception come out of a resumed task, not straight
            // from the call.
            co_await engine::nextFrame();
            throw std::runtime_error("snapshot broken");
        },
        done));
    runFor(2);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(group->alpha(), 0);
    EXPECT_FALSE(group->blocksRaycasts());
    std::lock_guard lock(mutex);
    // Comparing the whole list also demands that the failure is logged exactly once and that no
    // other error appears.
    EXPECT_EQ(errors, std::vector<std::string>{"[ShowcaseTransitionCurtain] Error durante rehidratación: snapshot broken"});
}

}  // namespace
