/*
 * Checks easing curves as plain functions, then plays tweens and sequences frame by frame on a
 * clock the tests move by hand. The fixture installs that clock before the test body runs, and a
 * frame step advances it, starts a time frame, updates the tweens and flushes destroyed objects,
 * in that order. Tween callbacks write into locals of the test, so the expectations after a step
 * show what that one step did.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "engine/tween/Easing.h"
#include "engine/tween/Tween.h"
#include "tests/support/Globals.h"

using namespace engine;

TEST(TweenEasing, CurvesHitKnownValues) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // The in-out curves are sampled on both sides of the middle because each half has its own
    // formula: InOutQuad gives 2 * 0.25² = 0.125 at 0.25 and 1 - 2 * 0.25² = 0.875 at 0.75.
    const std::vector<Case> cases = {
        {Ease::Linear, 0.5f, 0.5f},         {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},       {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},   {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},     {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InSine, 0.5f, 0.2928932f},   {Ease::OutSine, 0.5f, 0.7071068f},
        {Ease::InOutSine, 0.25f, 0.1464466f}, {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},  {Ease::InOutBack, 0.25f, -0.0996818f},
        {Ease::InElastic, 0.5f, -0.015625f}, {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::InOutElastic, 0.5f, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_NEAR(Easing::evaluate(c.ease, c.t), c.expected, 1e-5f);
        EXPECT_NEAR(Easing::evaluate(c.ease, 0.f), 0.f, 1e-6f);
        EXPECT_NEAR(Easing::evaluate(c.ease, 1.f), 1.f, 1e-6f);
        EXPECT_EQ(Easing::evaluate(c.ease, 2.f), Easing::evaluate(c.ease, 1.f));  // clamped
    }
    // The merge punch: from 1.28 to 1 over 0.28 s, elastic, overshooting below 1 early on.
    EXPECT_FLOAT_EQ(Easing::tween(Ease::OutElastic, 1.28f, 1.f, 0.f, 0.28f), 1.28f);
    EXPECT_FLOAT_EQ(Easing::tween(Ease::OutElastic, 1.28f, 1.f, 0.28f, 0.28f), 1.f);
    // 0.042 / 0.28 is 0.15 of the way, where the curve peaks near 1.3536, so the value is 1.28 -
    // 0.28 * 1.3536 = 0.901.
    EXPECT_NEAR(Easing::tween(Ease::OutElastic, 1.28f, 1.f, 0.042f, 0.28f), 0.901f, 1e-3f);
}

class TweenTest : public testing_support::FreshGlobals {
protected:
    void SetUp() override {
        FreshGlobals::SetUp();
        Time::setClock(clock);
        // The longest step in these tests is 1 s, so a maximum of 10 s lets it through whole.
        Time::setMaximumDeltaTime(10.f);
    }
    // Tweens update before the flush, so an object destroyed since the last step still exists
    // during this update and is gone by the next one.
    void frame(float seconds) {
        clock->advance(seconds);
        Time::beginFrame();
        Tweens::update();
        SceneManager::flushDestroyed();
    }
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
};

TEST_F(TweenTest, RunsWithDelayEaseAndCompletion) {
    std::vector<float> values;
    int completed = 0;
    Tweens::value(0.f, 10.f, 1.f, [&](float v) { values.push_back(v); })
        .setDelay(0.5f)
        .setEase(Ease::InQuad)
        .onComplete([&] { ++completed; });
    frame(0.25f);
    EXPECT_TRUE(values.empty());  // still waiting
    // 1 s has passed, 0.5 s of it spent on the delay, so InQuad at 0.5 gives 0.25 * 10 = 2.5.
    frame(0.75f);                 // half way
    frame(0.75f);                 // past the end: lands on it
    EXPECT_EQ(values, (std::vector<float>{2.5f, 10.f}));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Tweens::activeCount(), 0);
}

TEST_F(TweenTest, StopsSafelyWhenItsTargetIsDestroyed) {
    auto& o = GameObject::create("Punch");
    int completed = 0;
    Tween t = Tweens::scale(o, {2.f, 2.f, 2.f}, 1.f).onComplete([&] { ++completed; });
    frame(0.5f);
    EXPECT_FLOAT_EQ(o.transform().localScale().x, 1.5f);
    o.destroy();
    frame(0.f);  // the destruction lands at the end of this frame
    // The tween would reach its end at 1.25 s, so a completion count of zero shows that it was
    // dropped, not finished.
    frame(0.75f);
    EXPECT_FALSE(t.active());
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(Tweens::activeCount(), 0);
}

TEST_F(TweenTest, UnscaledTweensIgnoreTheTimeScaleAndKillCanComplete) {
    float scaled = 0.f, unscaled = 0.f;
    Tween a = Tweens::value(0.f, 1.f, 1.f, [&](float v) { scaled = v; });
    Tweens::value(0.f, 1.f, 1.f, [&](float v) { unscaled = v; }).setUnscaled();
    Time::setTimeScale(0.f);
    frame(0.5f);
    EXPECT_EQ(scaled, 0.f);
    EXPECT_FLOAT_EQ(unscaled, 0.5f);
    int done = 0;
    a.onComplete([&] { ++done; });
    // The tween still stands at 0 because scaled time is frozen; killing it with true writes the
    // end value and runs the callback that was added after it started.
    a.kill(true);
    EXPECT_EQ(scaled, 1.f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(a.active());

    // A target's tweens can be killed together.
    auto& o = GameObject::create("Target");
    Tweens::localPosition(o, {5.f, 0.f, 0.f}, 1.f);
    Tweens::scale(o, {3.f, 3.f, 3.f}, 1.f);
    // The unscaled value tween above is only half done but has no link to this object, so the
    // count is two.
    EXPECT_EQ(Tweens::killTweensOf(o.lifeToken()), 2);
}

TEST_F(TweenTest, SequencePlaysStepsInOrderWithPausesAndCalls) {
    std::vector<std::string> log;
    float a = 0.f, b = 0.f;
    Sequence seq = Tweens::sequence();
    // Timeline: a rises over 0 to 1 s with b joined over 0 to 0.5 s, the pause lasts until 1.5 s,
    // the call comes there, and a falls from 1.5 to 2.5 s.
    seq.append(Tweens::value(0.f, 1.f, 1.f, [&](float v) { a = v; }).onComplete([&] { log.push_back("a"); }))
        .join(Tweens::value(0.f, 2.f, 0.5f, [&](float v) { b = v; }))
        .appendInterval(0.5f)
        .appendCallback([&] { log.push_back("call"); })
        .append(Tweens::value(1.f, 0.f, 1.f, [&](float v) { a = v; }));
    seq.tween().onComplete([&] { log.push_back("done"); });
    EXPECT_FLOAT_EQ(seq.duration(), 2.5f);
    EXPECT_EQ(Tweens::activeCount(), 1);  // the steps belong to the sequence
    frame(0.5f);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_FLOAT_EQ(b, 2.f);
    // 1.25 s is inside the pause, so the first step has completed and the call has not yet run.
    frame(0.75f);
    EXPECT_EQ(log, std::vector<std::string>{"a"});
    frame(0.5f);  // 1.75 s: past the pause and the call, into the last step
    EXPECT_EQ(log, (std::vector<std::string>{"a", "call"}));
    EXPECT_FLOAT_EQ(a, 0.75f);
    frame(1.f);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "call", "done"}));
    EXPECT_FLOAT_EQ(a, 0.f);
}
