/*
 * Tests the effects that move an item or make it jump on a canvas, and the manager that updates
 * them, one hand-made frame at a time. A test usually puts a config into the fake configs service,
 * lets add() set an effect up on the shared item and pass it to the manager, then alternates
 * step() with manager.Update() and looks at the item's place, its scale and the callback. The
 * config has to be there before add(), and step() comes before Update() so that the update works
 * with the new frame's time. The last test checks the manager's walk with effects that write to a
 * log.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "board/effects/EffectsManager.h"
#include "board/effects/HudTargets.h"
#include "board/effects/JumpEffect.h"
#include "board/effects/MoveEffect.h"
#include "board/effects/MoveEffectParameters.h"
#include "board/effects/MoveToUiEffect.h"
#include "board/effects/UiSpace.h"
#include "core/di/DiContainer.h"
#include "engine/anim/Animator.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "engine/ui/UI.h"
#include "tests/board/view_support/ViewFakes.h"
#include "tests/support/EngineFixture.h"

using namespace Blendora::Game::Effects;
using Blendora::Game::Enums::HudPanelType;
using Blendora::Game::Helpers::HudTargets;
using Blendora::SimpleDI::DiContainer;

namespace {

// Compares x and y within the tolerance; z takes no part.
void expectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 0.01f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

class MovementEffects : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The effects take their configs from this instance, so a test may fill configs.effects
        // after SetUp, as long as it does so before add().
        DiContainer::RegisterInstance<Blendora::Core::Services::IConfigsService>(configs);
        canvas = &engine::ui::createCanvas("Canvas");
        item = &engine::ui::createChild(*canvas, "Item").get<engine::ui::RectTransform>()->center(100, 100);
    }

    // Runs frames at 60 per second until the effect ends; the frames it took.
    int runToEnd(IEffect& effect, int limit = 600) {
        // An effect that never ends stops the loop after limit frames, 600 being ten seconds, and
        // the count comes back the same way; the caller's own checks tell the two endings apart.
        int frames = 0;
        while (!effect.Finished() && frames < limit) {
            step();
            manager.Update();
            ++frames;
        }
        return frames;
    }

    template <class T>
    std::shared_ptr<T> add(const IEffectParameters* parameters, std::function<void()> done = {}) {
        // Setup comes before AddEffect, so the manager gets an effect that already has its target
        // and callback. The parameters are passed as a plain pointer, and the tests keep the
        // object alive in their own scope while the effect runs.
        auto effect = std::make_shared<T>();
        effect->Setup(item, parameters, std::move(done));
        manager.AddEffect(effect);
        return effect;
    }

    view_tests::FakeConfigs configs;
    EffectsManager manager;
    engine::GameObject* canvas = nullptr;
    engine::ui::RectTransform* item = nullptr;
};

TEST_F(MovementEffects, ProgressGrowsByTheFrameStepOverTheDurationAndEndsWhenItReachesOne) {
    auto config = view_tests::flatMove("Move Element", 0.5f);
    config->PositionXCurve = engine::AnimationCurve::linear(0, 0, 1, 300);  // x offset = 300 × progress
    configs.effects["Move Element"] = config;
    const glm::vec3 at(200, 400, 0);
    MoveEffectParameters parameters(at, at);
    auto effect = add<MoveEffect>(&parameters);

    int expectedFrames = 0;
    // Counts the frames by the same float additions instead of taking 30 for granted: each adds
    // 1/30, and thirty rounded steps can end just below one, which would cost one more frame.
    for (float progress = 0.0f; progress < 1.0f; ++expectedFrames) progress += (1.0f / 60.0f) / 0.5f;
    float progress = 0.0f;
    for (int frame = 1; frame < expectedFrames; ++frame) {
        step();
        manager.Update();
        // Halfway, at frame 15, progress is 0.5 and the item is due at x = 200 + 300 × 0.5 = 350,
        // with y still 400.
        progress += engine::Time::deltaTime() / 0.5f;
        ASSERT_FALSE(effect->Finished()) << frame;
        EXPECT_NEAR(progress, frame / 30.0f, 1e-5f);
        expectNear(UiSpace::WorldPosition(*item), at + glm::vec3(300 * progress, 0, 0), 0.05f);
    }
    step();
    manager.Update();
    EXPECT_TRUE(effect->Finished());
    EXPECT_EQ(manager.RunningCount(), 0u);
}

TEST_F(MovementEffects, AFlatMoveFollowsTheStraightLineAndEndsExactlyAtItsDestinationWithScaleOne) {
    auto config = view_tests::flatMove("Move Element", 0.5f);
    // The curve's value is added to one: a constant 0.4 shows as scale 1.4 during the flight.
    config->ScaleCurve = engine::AnimationCurve::constant(0, 1, 0.4f);
    configs.effects["Move Element"] = config;
    MoveEffectParameters parameters({100, 200, 0}, {700, 1400, 0});
    auto effect = add<MoveEffect>(&parameters);
    expectNear(UiSpace::WorldPosition(*item), {100, 200, 0});  // placed at the start at once

    // 15 frames are 0.25 s of the 0.5 s duration: x = (100 + 700) / 2 = 400 and y = (200 + 1400) /
    // 2 = 800.
    for (int frame = 1; frame <= 15; ++frame) {
        step();
        manager.Update();
    }
    expectNear(UiSpace::WorldPosition(*item), {400, 800, 0}, 0.5f);  // halfway along the line
    EXPECT_NEAR(item->transform().localScale().x, 1.4f, 1e-5f);

    runToEnd(*effect);
    expectNear(UiSpace::WorldPosition(*item), {700, 1400, 0}, 0.01f);
    EXPECT_EQ(item->transform().localScale(), glm::vec3(1.0f));
}

TEST_F(MovementEffects, AnEffectWithoutAPositiveDurationEndsAtOnceWithoutNaN) {
    struct Case {
        const char* name;
        bool hasConfig;
        float duration;
        float timeScale;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Progress is frame time over duration. With time stopped and a zero duration that is 0 / 0, a
    // NaN, and a NaN never compares as at least one, so waiting for progress to reach one would go
    // on for ever.
    const Case cases[] = {{"zero duration", true, 0.0f, 1.0f},
                          {"zero duration, time stopped", true, 0.0f, 0.0f},
                          {"negative duration", true, -1.0f, 1.0f},
                          {"NaN duration", true, nan, 1.0f},
                          {"no config", false, 0.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, otherwise the last one would still find the config of the case
        // before it.
        configs.effects.clear();
        if (c.hasConfig) configs.effects["Move Element"] = view_tests::flatMove("Move Element", c.duration);
        engine::Time::setTimeScale(c.timeScale);
        int calls = 0;
        MoveEffectParameters parameters({10, 20, 0}, {300, 500, 0});
        auto effect = add<MoveEffect>(&parameters, [&] { ++calls; });
        step();
        manager.Update();
        EXPECT_TRUE(effect->Finished());
        EXPECT_EQ(calls, 1);
        const glm::vec3 end = UiSpace::WorldPosition(*item);
        EXPECT_TRUE(std::isfinite(end.x) && std::isfinite(end.y));
        expectNear(end, {300, 500, 0});
        engine::Time::setTimeScale(1.0f);
    }
}

TEST_F(MovementEffects, AMoveToAHudCounterFliesWhereTheCounterWasAtSetup) {
    configs.effects["Move Element"] = view_tests::flatMove("Move Element", 0.3f);
    auto& counter = engine::ui::createChild(*canvas, "Stock").get<engine::ui::RectTransform>()->center(80, 80);
    counter.setAnchoredPosition({300, -700});
    HudTargets::AddTarget(HudPanelType::ElementStock, counter);
    const glm::vec3 counterAtSetup = UiSpace::WorldPosition(counter);

    // The destination {5, 5} loses to the counter: a HUD panel in the parameters decides where the
    // flight ends.
    MoveEffectParameters parameters({100, 100, 0}, {5, 5, 0}, HudPanelType::ElementStock);
    auto effect = add<MoveEffect>(&parameters);
    counter.setAnchoredPosition({-300, 700});  // later moves are not followed
    runToEnd(*effect);
    expectNear(UiSpace::WorldPosition(*item), counterAtSetup);
}

TEST_F(MovementEffects, AJumpLandsWhereItStartedWithItsOwnScale) {
    auto config = view_tests::flatJump(0.3f);
    config->CurveY = engine::AnimationCurve::easeInOut(0, 0, 0.5f, 40);
    config->CurveY.addKey(1.0f, 0.0f);
    config->ScaleCurve = engine::AnimationCurve::constant(0, 1, 0.2f);
    configs.effects["Jump Element"] = config;
    item->setAnchoredPosition({50, 60});
    // A scale other than one shows that the jump gives back the item's own scale, where a plain
    // move ends at one.
    item->transform().setLocalScale({0.8f, 0.8f, 1.0f});
    const glm::vec3 start = UiSpace::WorldPosition(*item);
    auto effect = add<JumpEffect>(nullptr);

    float highest = start.y;
    while (!effect->Finished()) {
        step();
        manager.Update();
        highest = std::max(highest, UiSpace::WorldPosition(*item).y);
    }
    EXPECT_GT(highest, start.y + 30.0f);
    expectNear(UiSpace::WorldPosition(*item), start);
    EXPECT_EQ(item->transform().localScale(), glm::vec3(0.8f, 0.8f, 1.0f));
}

TEST_F(MovementEffects, AMoveToTheHudUsesTheOverriddenConfigAndKeepsItsLastPlaceAndScale) {
    auto config = view_tests::flatMoveToUi("Move To Stock", 0.4f);
    // The curve ends at -0.5, so the last scale is 1 - 0.5 = 0.5; unlike a plain move, this effect
    // leaves it there.
    config->ScaleCurve = engine::AnimationCurve::linear(0, 0, 1, -0.5f);
    configs.effects["Move To Stock"] = config;
    auto& counter = engine::ui::createChild(*canvas, "Stock").get<engine::ui::RectTransform>()->center(80, 80);
    counter.setAnchoredPosition({-200, 600});
    HudTargets::AddTarget(HudPanelType::ElementStock, counter);

    MoveEffectParameters parameters(UiSpace::WorldPosition(*item), {0, 0, 0}, HudPanelType::ElementStock,
                                    "Move To Stock");
    // Capturing starts before add(), so a warning given during set-up counts too.
    engine::LogCapture log;
    auto effect = add<MoveToUiEffect>(&parameters);
    runToEnd(*effect);
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 0u);
    expectNear(UiSpace::WorldPosition(*item), UiSpace::WorldPosition(counter));
    EXPECT_NEAR(item->transform().localScale().x, 0.5f, 1e-5f);
}

TEST_F(MovementEffects, TheCallbackRunsBeforeTheTargetsAnimatorIsEnabledAgain) {
    configs.effects["Move Element"] = view_tests::flatMove("Move Element", 0.1f);
    auto& animator = item->gameObject().add<engine::Animator>();
    // Starts as true, so the test also fails when the callback never runs.
    bool enabledDuringCallback = true;
    MoveEffectParameters parameters({0, 0, 0}, {100, 100, 0});
    auto effect = add<MoveEffect>(&parameters, [&] { enabledDuringCallback = animator.enabled(); });
    EXPECT_FALSE(animator.enabled());
    runToEnd(*effect);
    EXPECT_FALSE(enabledDuringCallback);
    EXPECT_TRUE(animator.enabled());
}

TEST_F(MovementEffects, AnEffectWhoseTargetIsDestroyedEndsWithItsCallback) {
    configs.effects["Move Element"] = view_tests::flatMove("Move Element", 1.0f);
    int calls = 0;
    MoveEffectParameters parameters({0, 0, 0}, {100, 100, 0});
    auto effect = add<MoveEffect>(&parameters, [&] { ++calls; });
    step();
    manager.Update();
    // The target goes after one frame of a one-second flight, so the end seen below comes from the
    // loss and not from the duration.
    item->gameObject().destroy();
    step();
    manager.Update();
    EXPECT_TRUE(effect->Finished());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(manager.RunningCount(), 0u);
}

// Writes its name into a shared log on every update; ends after a given number of them.
class RecordingEffect final : public IEffect {
public:
    RecordingEffect(char name, int updates, std::vector<char>& log) : _name(name), _left(updates), _log(log) {}
    void Start() override { _started = true; }
    void Update() override {
        // The name is logged before the hook runs, so a hook that looks at the log finds this
        // update already in it.
        _log.push_back(_name);
        if (onUpdate) onUpdate();
        if (--_left == 0) _started = false, _finished = true;
    }
    void Setup(engine::ui::RectTransform*, const IEffectParameters*, std::function<void()>) override {}
    bool Started() const override { return _started; }
    bool Finished() const override { return _finished; }
    std::function<void()> onUpdate;

private:
    char _name;
    int _left;
    std::vector<char>& _log;
    bool _started = false;
    bool _finished = false;
};

TEST_F(MovementEffects, TheManagerUpdatesInAddingOrderRunsNewcomersInTheSameWalkAndDropsFinishedOnes) {
    std::vector<char> log;
    auto a = std::make_shared<RecordingEffect>('a', 2, log);
    auto b = std::make_shared<RecordingEffect>('b', 3, log);
    auto c = std::make_shared<RecordingEffect>('c', 1, log);
    a->onUpdate = [&] {
        // True in a's first update alone: by its second the log holds "abca", four entries, so c
        // is added once.
        if (log.size() == 1) manager.AddEffect(c);  // added during the first walk
    };
    manager.AddEffect(a);
    manager.AddEffect(b);
    manager.Update();
    EXPECT_EQ(std::string(log.begin(), log.end()), "abc");
    EXPECT_EQ(manager.RunningCount(), 2u);
    // After the first walk a has one update left and b two: the second walk logs a and b and drops
    // a, the third logs b and drops it.
    manager.Update();
    manager.Update();
    EXPECT_EQ(std::string(log.begin(), log.end()), "abcabb");
    EXPECT_EQ(manager.RunningCount(), 0u);
}

}  // namespace
