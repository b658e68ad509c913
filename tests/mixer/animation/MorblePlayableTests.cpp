#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "engine/log/Log.h"
#include "engine/mesh/Skeleton.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "mixer/animation/MorblePlayable.h"

using namespace Halvane::MorbleMixer3D;
using engine::LogCapture;
using engine::LogLevel;

namespace {

// A clip of `length` seconds moving the joint "Hip" from x = 0 to x = length.
std::shared_ptr<const engine::AnimationClip> ClipOf(const std::string& name, float length) {
    auto clip = std::make_shared<engine::AnimationClip>(name);
    clip->addChannel({"Hip", engine::AnimationPath::Translation, engine::AnimationInterpolation::Linear,
                      {0.f, length}, {{0, 0, 0, 0}, {length, 0, 0, 0}}});
    clip->setLength(length);
    return clip;
}

class PlayableTest : public ::testing::Test {
protected:
    PlayableTest()
        : body{{"Walk", ClipOf("Walk", 1.f)},  {"Run", ClipOf("Run", 0.5f)},    {"Idle", ClipOf("Idle", 2.f)},
               {"Attack", ClipOf("Attack", 1.f)}, {"Long", ClipOf("Long", 3.f)}, {"Blink", ClipOf("Blink", 0.f)}},
          player([this](std::string_view name) -> MorblePlayable::Clip {
              const auto it = body.find(std::string(name));
              return it == body.end() ? nullptr : it->second;
          }, "Morble") {
        skeleton.addJoint("Hip", -1);
    }

    // The active clip node's time (the graph's input 0 of its root mixer).
    double ActiveTime() const {
        const auto* g = player.Graph();
        return g->time(g->input(g->output(), 0));
    }
    float InputWeight(int input) const { return player.Graph()->inputWeight(player.Graph()->output(), input); }
    float HipX() {
        engine::Pose pose;
        player.Evaluate(skeleton, pose);
        return pose.joints[0].translation.x;
    }
    void Frames(int count, float dt) {
        for (int i = 0; i < count; ++i) player.Update(dt);
    }

    std::map<std::string, MorblePlayable::Clip> body;
    MorblePlayable player;
    engine::Skeleton skeleton;
};

}  // namespace

TEST(MorblePlayableSetup, NeedsACharacter) {
    EXPECT_THROW(MorblePlayable(MorblePlayable::ClipResolver{}), std::invalid_argument);
    MorblePlayable p([](std::string_view) { return MorblePlayable::Clip{}; }, "Tobbo");
    EXPECT_EQ(p.Graph()->name(), "MorblePlayable:Tobbo");
    EXPECT_EQ(p.TimeScale(), 1.f);
    EXPECT_EQ(p.Fade(), 0.f);
    EXPECT_FALSE(p.IsPaused());
}

TEST_F(PlayableTest, LoopingWalkPlaysAtFullWeightAndWraps) {
    const auto track = player.Play("Walk", {}, true);
    ASSERT_TRUE(track);
    EXPECT_TRUE(track->IsPlaying());
    EXPECT_EQ(InputWeight(0), 1.f);  // no fade
    EXPECT_EQ(track->Duration(), 1.f);
    Frames(3, 0.25f);
    EXPECT_FLOAT_EQ(track->Progress(), 0.75f);
    EXPECT_NEAR(HipX(), 0.75f, 1e-5f);
    Frames(2, 0.25f);  // 1.25 s: wrapped
    EXPECT_NEAR(track->Progress(), 0.25f, 1e-5f);
    EXPECT_NEAR(HipX(), 0.25f, 1e-5f);
    track->SetProgress(0.5f);
    EXPECT_FLOAT_EQ(track->Progress(), 0.5f);
    EXPECT_EQ(player.CurrentTrack(), track);
}

TEST_F(PlayableTest, MissingClipWarnsAndLeavesPlaybackAlone) {
    const auto walk = player.Play("Walk", {}, true);
    LogCapture log;
    EXPECT_EQ(player.Play("Swim"), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "[MorblePlayable] clip 'Swim' not found on this body."));
    EXPECT_EQ(player.CurrentTrack(), walk);
    EXPECT_TRUE(walk->IsPlaying());
    EXPECT_THROW(player.Play(""), std::invalid_argument);
    EXPECT_THROW(player.Play(std::shared_ptr<AnimPlayParams>()), std::invalid_argument);
}

TEST_F(PlayableTest, OnceClipCompletesThenQueuedOrDefaultOrHoldsItsLastFrame) {
    std::vector<std::string> events;
    player.AddCompletedListener([&](const std::string& name) { events.push_back("completed " + name); });

    const auto attack = player.Play("Attack", {}, false, [&] { events.push_back("on complete"); });
    Frames(3, 0.25f);
    EXPECT_TRUE(events.empty());
    player.Update(0.3f);  // 1.05 s: at or past the end
    EXPECT_EQ(events, (std::vector<std::string>{"on complete", "completed Attack"}));
    EXPECT_FALSE(attack->IsPlaying());
    EXPECT_EQ(player.CurrentTrack(), nullptr);
    EXPECT_EQ(player.Kind(), MorblePlayable::ActiveKind::Single);  // the last frame stays
    EXPECT_DOUBLE_EQ(ActiveTime(), 1.0);
    EXPECT_NEAR(HipX(), 1.f, 1e-5f);

    // With a follow-up queued, it plays next; with a default, the default loops after.
    events.clear();
    const auto again = player.Play("Attack");
    const auto pending = player.Queue("Run");
    ASSERT_TRUE(pending);
    EXPECT_FALSE(pending->IsPlaying());
    Frames(5, 0.25f);
    ASSERT_TRUE(player.CurrentTrack());
    EXPECT_EQ(player.CurrentTrack()->ClipName(), "Run");
    EXPECT_FALSE(pending->IsPlaying());  // the pending handle is not the track that plays

    player.SetDefault("Idle");
    Frames(3, 0.25f);  // Run (0.5 s) ends; the default takes over, looping
    ASSERT_TRUE(player.CurrentTrack());
    EXPECT_EQ(player.CurrentTrack()->ClipName(), "Idle");
    EXPECT_TRUE(player.CurrentTrack()->Loop());
    EXPECT_EQ(events, (std::vector<std::string>{"completed Attack", "completed Run"}));
}

TEST_F(PlayableTest, ZeroLengthClipCompletesOnlyWhenAsked) {
    int done = 0;
    const auto blink = player.Play("Blink", {}, false, [&] { ++done; });
    Frames(10, 0.25f);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(blink->IsPlaying());
    EXPECT_DOUBLE_EQ(player.Graph()->duration(player.Graph()->input(player.Graph()->output(), 0)), 0.0001);
    blink->Complete();
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(blink->IsPlaying());
    blink->Complete();  // no longer the playing track: nothing
    EXPECT_EQ(done, 1);
}

TEST_F(PlayableTest, FadeInFromNothingAndPauseFreezesTheFade) {
    auto data = std::make_shared<AnimPlayParams>();
    data->ClipName = "Walk";
    data->Loop = true;
    data->Fade = 0.25f;
    player.Play(data);
    EXPECT_EQ(InputWeight(0), 0.f);
    player.Update(0.1f);
    EXPECT_NEAR(InputWeight(0), 0.4f, 1e-5f);
    player.Pause();
    Frames(5, 0.1f);
    EXPECT_NEAR(InputWeight(0), 0.4f, 1e-5f);
    EXPECT_NEAR(ActiveTime(), 0.1, 1e-6);  // the clip stands still too
    player.Resume();
    player.Update(0.1f);
    EXPECT_NEAR(InputWeight(0), 0.8f, 1e-5f);
    player.Update(0.1f);
    EXPECT_EQ(InputWeight(0), 1.f);

    // A cross-fade keeps the old clip on input 1 until the new one is in.
    player.SetFade(0.5f);
    player.Play("Run", {}, true);
    EXPECT_EQ(InputWeight(1), 1.f);
    player.Update(0.25f);
    EXPECT_NEAR(InputWeight(0), 0.5f, 1e-5f);
    EXPECT_NEAR(InputWeight(1), 0.5f, 1e-5f);
    player.Update(0.25f);
    EXPECT_EQ(player.Graph()->input(player.Graph()->output(), 1), engine::AnimationGraph::None);
    EXPECT_EQ(player.Graph()->nodeCount(), 2u);  // root mixer and the one clip: the graph never grows
}

TEST_F(PlayableTest, CallbackThatPlaysWinsOverEventQueueAndDefault) {
    int completed = 0;
    player.AddCompletedListener([&](const std::string&) { ++completed; });
    player.SetDefault("Idle");
    const auto attack = player.Play("Attack", {}, false, [&] { player.Play("Walk", {}, true); });
    attack->Queue("Run");
    Frames(5, 0.25f);
    EXPECT_EQ(completed, 0);
    ASSERT_TRUE(player.CurrentTrack());
    EXPECT_EQ(player.CurrentTrack()->ClipName(), "Walk");
}

TEST_F(PlayableTest, LastQueueWinsAndQueueWithoutATrackPlaysAtOnce) {
    player.Play("Attack");
    const auto first = player.Queue("Run");
    const auto second = player.Queue("Long");
    Frames(5, 0.25f);
    ASSERT_TRUE(player.CurrentTrack());
    EXPECT_EQ(player.CurrentTrack()->ClipName(), "Long");
    EXPECT_FALSE(first->IsPlaying());
    EXPECT_FALSE(second->IsPlaying());
    EXPECT_EQ(second->Progress(), 0.f);

    const auto blend = player.PlayBlend({{"Walk", 0.f}, {"Run", 1.f}}, 0.f);
    ASSERT_TRUE(blend);
    EXPECT_EQ(player.CurrentTrack(), nullptr);
    const auto now = player.Queue("Attack");
    EXPECT_EQ(player.CurrentTrack(), now);
    EXPECT_FALSE(blend->IsActive());
    EXPECT_EQ(player.Kind(), MorblePlayable::ActiveKind::Single);
}

TEST(AnimBlendWeights, ShareTheWeightBetweenNeighbours) {
    struct Case {
        std::vector<float> thresholds;
        float speed;
        std::vector<float> weights;
    };
    const Case cases[] = {
        {{0, 2}, 0.5f, {0.75f, 0.25f}}, {{1, 1}, 1.f, {1.f, 0.f}},     {{0, 1, 2}, -1.f, {1, 0, 0}},
        {{0, 1, 2}, 5.f, {0, 0, 1}},    {{0, 1, 2}, 1.5f, {0, 0.5f, 0.5f}}, {{3}, 0.f, {1.f}},
    };
    for (const Case& c : cases) {
        std::vector<AnimBlend::Point> points;
        for (float t : c.thresholds) points.push_back({"c", t, "c", 1.f});
        AnimBlend blend(nullptr, {}, points, c.speed);
        blend.ComputeWeights();
        ASSERT_EQ(blend.Weights().size(), c.weights.size());
        for (size_t i = 0; i < c.weights.size(); ++i) EXPECT_FLOAT_EQ(blend.Weights()[i], c.weights[i]) << c.speed;
    }
    AnimBlend orphan(nullptr, {}, {}, 0.f);
    EXPECT_FALSE(orphan.IsActive());
    orphan.Stop();  // no player: nothing happens
}

TEST_F(PlayableTest, BlendKeepsClipsOfDifferentLengthsInStep) {
    LogCapture log;
    const auto blend = player.PlayBlend({{"Long", 2.f}, {"Swim", 1.f}, {"Walk", 0.f}}, 1.f);
    ASSERT_TRUE(blend);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "[MorblePlayable] blend clip 'Swim' not found on this body; skipping."));
    ASSERT_EQ(blend->Points().size(), 2u);
    EXPECT_EQ(blend->Points()[0].ClipName, "Walk");  // sorted by threshold
    EXPECT_EQ(blend->Points()[1].Length, 3.f);
    const auto* g = player.Graph();
    const auto mixer = g->input(g->output(), 0);
    EXPECT_FLOAT_EQ(g->inputWeight(mixer, 0), 0.5f);
    EXPECT_FLOAT_EQ(g->inputWeight(mixer, 1), 0.5f);
    // cycle = 0.5 x 1 s + 0.5 x 3 s = 2 s: Walk runs at 0.5, Long at 1.5.
    EXPECT_DOUBLE_EQ(g->speed(g->input(mixer, 0)), 0.5);
    EXPECT_DOUBLE_EQ(g->speed(g->input(mixer, 1)), 1.5);
    player.SetTimeScale(2.f);
    player.Update(0.5f);
    EXPECT_DOUBLE_EQ(g->speed(g->input(mixer, 1)), 3.0);
    EXPECT_EQ(player.Speed(), 1.f);

    // Walk leaves the blend; when it comes back it joins at Long's phase.
    player.SetSpeed(2.f);
    player.Update(0.5f);
    EXPECT_FLOAT_EQ(g->inputWeight(mixer, 0), 0.f);
    EXPECT_DOUBLE_EQ(g->speed(g->input(mixer, 0)), 0.0);
    player.SetSpeed(1.f);
    player.Update(0.f);
    const double longPhase = g->time(g->input(mixer, 1)) / 3.0;
    EXPECT_NEAR(g->time(g->input(mixer, 0)), longPhase * 1.0, 1e-9);

    EXPECT_THROW(player.PlayBlend({}, 0.f), std::invalid_argument);
    EXPECT_EQ(player.PlayBlend({{"Swim", 0.f}}, 0.f), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "[MorblePlayable] PlayBlend found no valid clips; nothing played."));
    EXPECT_TRUE(blend->IsActive());
}

TEST_F(PlayableTest, StoppingTheDefaultBlendLeavesNothingAndAnotherBlendGivesWayToTheDefault) {
    const auto idle = player.SetDefaultBlend({{"Idle", 0.f}, {"Walk", 1.f}}, 0.f, true);
    ASSERT_TRUE(idle);
    EXPECT_TRUE(idle->IsActive());
    const auto other = player.PlayBlend({{"Run", 0.f}}, 0.f);
    EXPECT_FALSE(idle->IsActive());
    other->Stop();
    EXPECT_TRUE(player.CurrentBlend());
    EXPECT_EQ(player.CurrentBlend(), idle);  // the default came back
    idle->Stop();
    EXPECT_EQ(player.CurrentBlend(), nullptr);
    EXPECT_EQ(player.Kind(), MorblePlayable::ActiveKind::None);
    EXPECT_FALSE(player.IsPlaying());

    LogCapture log;
    EXPECT_EQ(player.SetDefaultBlend({{"Swim", 0.f}}, 0.f, true), nullptr);
    EXPECT_TRUE(log.contains("[MorblePlayable] SetDefaultBlend found no valid clips; default unchanged."));
    EXPECT_EQ(player.Speed(), 0.f);  // the default blend's speed
}

TEST_F(PlayableTest, InterruptPlaysTheFollowUpWithoutCallbacks) {
    player.Interrupt();  // nothing at all: no change
    EXPECT_EQ(player.Kind(), MorblePlayable::ActiveKind::None);

    int callbacks = 0;
    player.AddCompletedListener([&](const std::string&) { ++callbacks; });
    const auto attack = player.Play("Attack", {}, false, [&] { ++callbacks; });
    attack->Queue("Run", {}, true);
    player.Interrupt();
    EXPECT_EQ(callbacks, 0);
    ASSERT_TRUE(player.CurrentTrack());
    EXPECT_EQ(player.CurrentTrack()->ClipName(), "Run");

    player.SetDefault("Idle");
    player.Interrupt();  // no follow-up: the default
    EXPECT_EQ(player.CurrentTrack()->ClipName(), "Idle");
    player.Stop();
    EXPECT_EQ(player.CurrentTrack(), nullptr);
    EXPECT_EQ(player.Kind(), MorblePlayable::ActiveKind::None);
}

TEST_F(PlayableTest, TimeScaleAndStartPositions) {
    auto data = std::make_shared<AnimPlayParams>();
    data->ClipName = "Long";
    data->TimeScale = 0.5f;
    data->NormalizedStart = 0.5f;
    data->StartTime = 9.f;  // ignored: the normalised start wins
    player.Play(data);
    EXPECT_DOUBLE_EQ(ActiveTime(), 1.5);
    player.SetTimeScale(4.f);
    player.Update(0.25f);  // 0.25 x 4 x 0.5
    EXPECT_DOUBLE_EQ(ActiveTime(), 2.0);
    player.Pause();
    player.SetTimeScale(1.f);
    player.Update(0.25f);
    EXPECT_DOUBLE_EQ(ActiveTime(), 2.0);
    player.Resume();
    player.Update(0.5f);
    EXPECT_DOUBLE_EQ(ActiveTime(), 2.25);

    data = std::make_shared<AnimPlayParams>();
    data->ClipName = "Long";
    data->StartTime = 0.75f;
    player.Play(data);
    EXPECT_DOUBLE_EQ(ActiveTime(), 0.75);
}

TEST_F(PlayableTest, RegisteredClipsShadowTheBodysOwn) {
    LogCapture log;
    const auto mine = ClipOf("Walk", 4.f);
    player.Register("Walk", mine);
    player.Register("WALK", mine);  // already registered (names ignore case): no second warning
    EXPECT_EQ(log.count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.contains("[MorblePlayable] Register('Walk') shadows a baked body clip of the same name."));
    EXPECT_EQ(player.GetDuration("Walk"), 4.f);
    player.Register("Dance", ClipOf("Dance", 2.f));
    EXPECT_TRUE(player.IsRegistered("dance"));
    EXPECT_TRUE(player.IsRegistered("Idle"));  // resolves from the body
    EXPECT_FALSE(player.IsRegistered("Swim"));
    float seconds = -1.f;
    EXPECT_FALSE(player.TryGetDuration("Swim", seconds));
    EXPECT_EQ(seconds, 0.f);
    EXPECT_TRUE(player.Unregister("WALK"));
    EXPECT_FALSE(player.Unregister("WALK"));
    EXPECT_FALSE(player.Unregister(""));
    EXPECT_EQ(player.GetDuration("Walk"), 1.f);
    EXPECT_THROW(player.Register("", mine), std::invalid_argument);
    EXPECT_THROW(player.Register("X", nullptr), std::invalid_argument);

    EXPECT_FALSE(player.TrySetDefault("Swim"));
    EXPECT_TRUE(player.TrySetDefault("Idle"));
    EXPECT_EQ(player.DefaultClipName(), "Idle");
    EXPECT_TRUE(player.TrySetDefault(std::nullopt));
    EXPECT_EQ(player.DefaultClipName(), "");
}

TEST_F(PlayableTest, DisposeEndsEverythingAndHandlesOutliveThePlayer) {
    std::shared_ptr<AnimTrack> track;
    {
        MorblePlayable local([this](std::string_view n) { return body.count(std::string(n)) ? body[std::string(n)] : nullptr; });
        track = local.Play("Walk", {}, true);
        EXPECT_TRUE(track->IsPlaying());
        local.Dispose();
        EXPECT_FALSE(track->IsPlaying());
        EXPECT_FALSE(local.IsPlaying());
        LogCapture log;
        EXPECT_EQ(local.Play("Walk"), nullptr);
        EXPECT_TRUE(log.contains("[MorblePlayable]"));
        local.Update(0.1f);
        local.Dispose();
    }
    EXPECT_FALSE(track->IsPlaying());  // the player is gone; the handle reads as idle
    EXPECT_EQ(track->Duration(), 0.f);
    EXPECT_EQ(track->Queue("Run"), nullptr);
    track->Complete();
}

TEST_F(PlayableTest, UpdaterDrivesThePlayerEachFrameInScaledTime) {
    engine::SceneManager::reset();
    auto clock = std::make_shared<engine::ManualClock>();
    engine::Time::setClock(clock);
    engine::GameObject& root = engine::GameObject::create("Morble");
    auto& updater = root.add<Internal::MorbleAnimatorUpdater>();
    player.AttachUpdater(updater);
    player.Play("Long", {}, true);

    for (int i = 0; i < 4; ++i) {
        clock->advance(0.25);
        engine::Time::beginFrame();
        engine::SceneManager::update();
    }
    EXPECT_NEAR(ActiveTime(), 1.0, 1e-5);

    player.Dispose();  // takes its updater away
    engine::SceneManager::flushDestroyed();
    EXPECT_EQ(root.get<Internal::MorbleAnimatorUpdater>(), nullptr);
    engine::SceneManager::reset();
    engine::Time::setClock(nullptr);
}
