// Playback that the graph player and the component animator share, run on both. What only
// one of them does is tested in its own file.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "engine/log/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "tests/mixer/animation/AnimPlayerHarness.h"
#include "tests/support/Globals.h"

using namespace anim_tests;
using engine::LogCapture;
using engine::LogLevel;

namespace {

// Each test gets a fresh player of type H. Members are initialised in the order they are declared,
// and that order matters: the clips must exist before the resolver can serve them, the root before
// the harness, and the harness before the reference to its player.
template <class H>
class PlaybackTest : public ::testing::Test {
protected:
    // The comma expression resets the globals before the root object is created, so nothing left
    // by an earlier test is carried into this one. The clip lengths are picked for the tests: Run
    // is half of Walk, Long is three times Walk, and Blink has no length at all.
    PlaybackTest()
        : body{{"Walk", ClipOf("Walk", 1.f)},  {"Run", ClipOf("Run", 0.5f)},    {"Idle", ClipOf("Idle", 2.f)},
               {"Attack", ClipOf("Attack", 1.f)}, {"Long", ClipOf("Long", 3.f)}, {"Blink", ClipOf("Blink", 0.f)}},
          root((testing_support::resetGlobals(), engine::GameObject::create("Morble"))),
          harness(std::make_unique<H>(root, Resolver())),
          player(harness->player) {
        // The test clips move a joint called "Hip", so the scene gets a child of that name and the
        // skeleton a joint. With parent -1 it is a root joint, at index 0, where HipX reads it.
        engine::GameObject::create("Hip", &root);
        skeleton.addJoint("Hip", -1);
    }
    ~PlaybackTest() override {
        // The harness must go before the globals are reset, because its player was built on the
        // root object. From here on `player` refers to nothing.
        harness.reset();
        testing_support::resetGlobals();
    }

    // The lambda captures the fixture, so a player holding it must not resolve clips after the
    // fixture is gone. An unknown name yields null, which is how the tests provoke the "not found"
    // paths.
    ClipResolver Resolver() {
        return [this](std::string_view name) -> Clip {
            const auto it = body.find(std::string(name));
            return it == body.end() ? nullptr : it->second;
        };
    }
    // Both players log the same texts and differ only in the bracketed name in front.
    std::string Said(const std::string& text) const { return std::string("[") + H::Name + "] " + text; }
    // Each clip moves the joint one unit per second, so x equals the clip's local time in seconds.
    // This checks the sampled pose and not just the player's own clock.
    float HipX() {
        engine::Pose pose;
        harness->Evaluate(skeleton, pose);
        return pose.joints[0].translation.x;
    }
    // Calls Update directly, with no updater or engine clock involved. The 0.25 s steps used by
    // the tests are exact in binary, so a sum such as 3 x 0.25 lands exactly on 0.75.
    void Frames(int count, float dt) {
        for (int i = 0; i < count; ++i) player.Update(dt);
    }

    std::map<std::string, Clip> body;
    engine::GameObject& root;
    std::unique_ptr<H> harness;
    typename H::Player& player;
    engine::Skeleton skeleton;
};

using Players = ::testing::Types<GraphPlayer, ComponentAnimator>;
// The test framework calls GetName for each type, so a failure names the player class rather than
// an index.
class PlayerNames {
public:
    template <class T>
    static std::string GetName(int) {
        return T::Name;
    }
};
TYPED_TEST_SUITE(PlaybackTest, Players, PlayerNames);

}  // namespace

TYPED_TEST(PlaybackTest, LoopingWalkPlaysAtFullWeightAndWraps) {
    // The base class depends on the type parameter, so its members are found only through
    // `this->`; the local alias keeps the rest readable.
    auto& player = this->player;
    const auto track = player.Play("Walk", {}, true);
    ASSERT_TRUE(track);
    EXPECT_TRUE(track->IsPlaying());
    EXPECT_EQ(this->harness->ActiveWeight(), 1.f);  // no fade
    EXPECT_EQ(track->Duration(), 1.f);
    this->Frames(3, 0.25f);
    EXPECT_FLOAT_EQ(track->Progress(), 0.75f);
    EXPECT_NEAR(this->HipX(), 0.75f, 1e-5f);
    this->Frames(2, 0.25f);  // 1.25 s: wrapped
    EXPECT_NEAR(track->Progress(), 0.25f, 1e-5f);
    EXPECT_NEAR(this->HipX(), 0.25f, 1e-5f);
    // Seeking works on the handle and is read back before any Update.
    track->SetProgress(0.5f);
    EXPECT_FLOAT_EQ(track->Progress(), 0.5f);
    EXPECT_EQ(player.CurrentTrack(), track);
}

TYPED_TEST(PlaybackTest, MissingClipWarnsAndLeavesPlaybackAlone) {
    auto& player = this->player;
    const auto walk = player.Play("Walk", {}, true);
    // The capture starts after the first Play, so only what the failed one says is seen.
    LogCapture log;
    EXPECT_EQ(player.Play("Swim"), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Warning, this->Said("clip 'Swim' not found on this body.")));
    EXPECT_EQ(player.CurrentTrack(), walk);
    EXPECT_TRUE(walk->IsPlaying());
    // A missing clip is an ordinary outcome, with a warning and a null result. An empty name or
    // null parameters are a caller's mistake and throw.
    EXPECT_THROW(player.Play(""), std::invalid_argument);
    EXPECT_THROW(player.Play(std::shared_ptr<AnimPlayParams>()), std::invalid_argument);
}

TYPED_TEST(PlaybackTest, OnceClipCompletesThenQueuedOrDefaultOrHoldsItsLastFrame) {
    auto& player = this->player;
    std::vector<std::string> events;
    player.AddCompletedListener([&](const std::string& name) { events.push_back("completed " + name); });

    const auto attack = player.Play("Attack", {}, false, [&] { events.push_back("on complete"); });
    this->Frames(3, 0.25f);
    EXPECT_TRUE(events.empty());
    player.Update(0.3f);  // 1.05 s: at or past the end
    // The track's own callback runs before the player's listeners; the order of the two entries is
    // part of the check.
    EXPECT_EQ(events, (std::vector<std::string>{"on complete", "completed Attack"}));
    EXPECT_FALSE(attack->IsPlaying());
    // The track is over even though its pose stays. The graph holds it at exactly 1.0 s, not at
    // the 1.05 s that the updates add up to.
    EXPECT_EQ(player.CurrentTrack(), nullptr);
    if constexpr (TypeParam::IsGraph) {
        EXPECT_EQ(player.Kind(), MorblePlayable::ActiveKind::Single);  // the last frame stays
        EXPECT_DOUBLE_EQ(this->harness->ActiveTime(), 1.0);
    }
    EXPECT_NEAR(this->HipX(), 1.f, 1e-5f);

    // With a follow-up queued, it plays next; with a default, the default loops after.
    events.clear();
    const auto again = player.Play("Attack");
    const auto pending = player.Queue("Run");
    ASSERT_TRUE(pending);
    EXPECT_FALSE(pending->IsPlaying());
    // Attack needs four of the five frames, so Run has started but its 0.5 s are not yet over.
    this->Frames(5, 0.25f);
    ASSERT_TRUE(player.CurrentTrack());
    EXPECT_EQ(player.CurrentTrack()->ClipName(), "Run");
    EXPECT_FALSE(pending->IsPlaying());  // the pending handle is not the track that plays

    // Setting a default does not cut Run short: its completion still shows up in the events below.
    player.SetDefault("Idle");
    this->Frames(3, 0.25f);  // Run (0.5 s) ends; the default takes over, looping
    ASSERT_TRUE(player.CurrentTrack());
    EXPECT_EQ(player.CurrentTrack()->ClipName(), "Idle");
    EXPECT_TRUE(player.CurrentTrack()->Loop());
    // This Attack was played without a callback of its own, so only the listener's entries appear.
    EXPECT_EQ(events, (std::vector<std::string>{"completed Attack", "completed Run"}));
}

TYPED_TEST(PlaybackTest, ZeroLengthClipCompletesOnlyWhenAsked) {
    auto& player = this->player;
    int done = 0;
    const auto blink = player.Play("Blink", {}, false, [&] { ++done; });
    // Ten frames are 2.5 s, yet a clip without length never counts as having reached its end;
    // without Complete it would play on.
    this->Frames(10, 0.25f);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(blink->IsPlaying());
    if constexpr (TypeParam::IsGraph) {
        // The graph holds the clip under a tiny duration in place of zero.
        EXPECT_DOUBLE_EQ(player.Graph()->duration(player.Graph()->input(player.Graph()->output(), 0)), 0.0001);
    }
    // Complete ends the track by hand and runs the callback on the spot, without waiting for an
    // Update.
    blink->Complete();
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(blink->IsPlaying());
    blink->Complete();  // no longer the playing track: nothing
    EXPECT_EQ(done, 1);
}

TYPED_TEST(PlaybackTest, CallbackThatPlaysWinsOverEventQueueAndDefault) {
    auto& player = this->player;
    int completed = 0;
    player.AddCompletedListener([&](const std::string&) { ++completed; });
    player.SetDefault("Idle");
    // The callback starts Walk while Attack is still being completed. The player must notice this
    // and drop what would have followed: the listeners are not told, and neither the queued Run
    // nor the default Idle replaces Walk.
    const auto attack = player.Play("Attack", {}, false, [&] { player.Play("Walk", {}, true); });
    attack->Queue("Run");
    // Attack ends by the fourth frame; the fifth shows that no leftover follow-up takes over a
    // frame later.
    this->Frames(5, 0.25f);
    EXPECT_EQ(completed, 0);
    ASSERT_TRUE(player.CurrentTrack());
    EXPECT_EQ(player.CurrentTrack()->ClipName(), "Walk");
}

TYPED_TEST(PlaybackTest, LastQueueWinsAndQueueWithoutATrackPlaysAtOnce) {
    auto& player = this->player;
    player.Play("Attack");
    // There is one place for a follow-up, so queuing Long discards Run. Neither handle reports
    // playing later, because the track that starts gets a handle of its own.
    const auto first = player.Queue("Run");
    const auto second = player.Queue("Long");
    this->Frames(5, 0.25f);
    ASSERT_TRUE(player.CurrentTrack());
    EXPECT_EQ(player.CurrentTrack()->ClipName(), "Long");
    EXPECT_FALSE(first->IsPlaying());
    EXPECT_FALSE(second->IsPlaying());
    if constexpr (TypeParam::IsGraph) {
        EXPECT_EQ(second->Progress(), 0.f);
    } else {
        // A pending track reads the state of its copy: here the very one that plays.
        EXPECT_GT(second->Progress(), 0.f);
        EXPECT_FLOAT_EQ(second->Progress(), player.CurrentTrack()->Progress());
    }

    // A blend is not a track, so CurrentTrack is null while it runs. Queue therefore has nothing
    // to wait for: it plays Attack at once and ends the blend.
    const auto blend = player.PlayBlend({{"Walk", 0.f}, {"Run", 1.f}}, 0.f);
    ASSERT_TRUE(blend);
    EXPECT_EQ(player.CurrentTrack(), nullptr);
    const auto now = player.Queue("Attack");
    EXPECT_EQ(player.CurrentTrack(), now);
    EXPECT_FALSE(blend->IsActive());
    if constexpr (TypeParam::IsGraph) {
        EXPECT_EQ(player.Kind(), MorblePlayable::ActiveKind::Single);
    }
}

TYPED_TEST(PlaybackTest, BlendKeepsClipsOfDifferentLengthsInStep) {
    auto& player = this->player;
    auto& h = *this->harness;
    LogCapture log;
    // The points are given out of order and with one unknown clip. After sorting, index 0 is Walk
    // at 0 and index 1 is Long at 2, so a speed of 1 lies halfway and each weighs 0.5.
    const auto blend = player.PlayBlend({{"Long", 2.f}, {"Swim", 1.f}, {"Walk", 0.f}}, 1.f);
    ASSERT_TRUE(blend);
    EXPECT_TRUE(log.contains(LogLevel::Warning, this->Said("blend clip 'Swim' not found on this body; skipping.")));
    ASSERT_EQ(blend->Points().size(), 2u);
    EXPECT_EQ(blend->Points()[0].ClipName, "Walk");  // sorted by threshold
    EXPECT_EQ(blend->Points()[1].Length, 3.f);
    EXPECT_FLOAT_EQ(h.BlendWeight(0), 0.5f);
    EXPECT_FLOAT_EQ(h.BlendWeight(1), 0.5f);
    // cycle = 0.5 x 1 s + 0.5 x 3 s = 2 s: Walk runs at 0.5, Long at 1.5.
    EXPECT_DOUBLE_EQ(h.BlendSpeed(0), 0.5);
    EXPECT_DOUBLE_EQ(h.BlendSpeed(1), 1.5);
    // The time scale multiplies the rates, 1.5 x 2 = 3, and leaves Speed, the blend's own
    // parameter, at 1.
    player.SetTimeScale(2.f);
    player.Update(0.5f);
    EXPECT_DOUBLE_EQ(h.BlendSpeed(1), 3.0);
    EXPECT_EQ(player.Speed(), 1.f);

    // Walk leaves the blend; when it comes back it joins at Long's phase.
    player.SetSpeed(2.f);
    // At speed 2 only Long has weight. Walk stops, so its own time falls out of step with Long.
    player.Update(0.5f);
    EXPECT_FLOAT_EQ(h.BlendWeight(0), 0.f);
    EXPECT_DOUBLE_EQ(h.BlendSpeed(0), 0.0);
    player.SetSpeed(1.f);
    // An update of zero seconds applies the new weights without moving time, so both times can be
    // compared at the same moment. If Long stood at 2.4 s, phase 0.8, Walk would have to be at 0.8
    // s.
    player.Update(0.f);
    const double longPhase = h.BlendTime(1) / 3.0;
    // The component keeps its times in single precision.
    EXPECT_NEAR(h.BlendTime(0), longPhase * 1.0, TypeParam::IsGraph ? 1e-9 : 1e-6);

    // An empty list throws, while a list in which no clip resolves only warns and returns null.
    // The blend already playing survives both.
    EXPECT_THROW(player.PlayBlend({}, 0.f), std::invalid_argument);
    EXPECT_EQ(player.PlayBlend({{"Swim", 0.f}}, 0.f), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Warning, this->Said("PlayBlend found no valid clips; nothing played.")));
    EXPECT_TRUE(blend->IsActive());
}

TYPED_TEST(PlaybackTest, StoppingTheDefaultBlendLeavesNothingAndAnotherBlendGivesWayToTheDefault) {
    auto& player = this->player;
    // The last argument makes the default start right away rather than wait until it is needed.
    const auto idle = player.SetDefaultBlend({{"Idle", 0.f}, {"Walk", 1.f}}, 0.f, true);
    ASSERT_TRUE(idle);
    EXPECT_TRUE(idle->IsActive());
    const auto other = player.PlayBlend({{"Run", 0.f}}, 0.f);
    EXPECT_FALSE(idle->IsActive());
    // Stopping a blend that is not the default falls back to the default, and the old `idle`
    // handle becomes active again. Stopping the default itself must not fall back to itself, so
    // nothing is left playing.
    other->Stop();
    EXPECT_TRUE(player.CurrentBlend());
    EXPECT_EQ(player.CurrentBlend(), idle);  // the default came back
    idle->Stop();
    EXPECT_EQ(player.CurrentBlend(), nullptr);
    if constexpr (TypeParam::IsGraph) {
        EXPECT_EQ(player.Kind(), MorblePlayable::ActiveKind::None);
    } else {
        EXPECT_FALSE(player.Animation()->IsPlaying());
    }
    EXPECT_FALSE(player.IsPlaying());

    LogCapture log;
    // None of the clips resolve, so the earlier default stays registered, and with it the speed
    // read below.
    EXPECT_EQ(player.SetDefaultBlend({{"Swim", 0.f}}, 0.f, true), nullptr);
    EXPECT_TRUE(log.contains(this->Said("SetDefaultBlend found no valid clips; default unchanged.")));
    EXPECT_EQ(player.Speed(), 0.f);  // the default blend's speed
}

TYPED_TEST(PlaybackTest, InterruptPlaysTheFollowUpWithoutCallbacks) {
    auto& player = this->player;
    player.Interrupt();  // nothing at all: no change
    if constexpr (TypeParam::IsGraph) {
        EXPECT_EQ(player.Kind(), MorblePlayable::ActiveKind::None);
    }
    EXPECT_EQ(player.CurrentTrack(), nullptr);

    int callbacks = 0;
    player.AddCompletedListener([&](const std::string&) { ++callbacks; });
    const auto attack = player.Play("Attack", {}, false, [&] { ++callbacks; });
    // Interrupt moves straight to this follow-up. Neither Attack's callback nor the listener hears
    // of it, unlike a normal completion or Complete.
    attack->Queue("Run", {}, true);
    player.Interrupt();
    EXPECT_EQ(callbacks, 0);
    ASSERT_TRUE(player.CurrentTrack());
    EXPECT_EQ(player.CurrentTrack()->ClipName(), "Run");

    player.SetDefault("Idle");
    player.Interrupt();  // no follow-up: the default
    EXPECT_EQ(player.CurrentTrack()->ClipName(), "Idle");
    // Stop does not fall back: Idle is still the default, yet nothing plays afterwards.
    player.Stop();
    EXPECT_EQ(player.CurrentTrack(), nullptr);
    if constexpr (TypeParam::IsGraph) {
        EXPECT_EQ(player.Kind(), MorblePlayable::ActiveKind::None);
    } else {
        EXPECT_FALSE(player.Animation()->IsPlaying());
    }
}

TYPED_TEST(PlaybackTest, TimeScaleAndStartPositions) {
    auto& player = this->player;
    auto& h = *this->harness;
    auto data = std::make_shared<AnimPlayParams>();
    data->ClipName = "Long";
    data->TimeScale = 0.5f;
    // A fraction of the clip's length: 0.5 x 3 s starts at 1.5 s, visible before any Update.
    data->NormalizedStart = 0.5f;
    data->StartTime = 9.f;  // ignored: the normalised start wins
    player.Play(data);
    EXPECT_DOUBLE_EQ(h.ActiveTime(), 1.5);
    // The player's scale and the track's own multiply: 0.25 x 4 x 0.5 = 0.5 s, from 1.5 to 2.0.
    player.SetTimeScale(4.f);
    player.Update(0.25f);  // 0.25 x 4 x 0.5
    EXPECT_DOUBLE_EQ(h.ActiveTime(), 2.0);
    // While paused, time stands still although the scale changes. After Resume the new scale
    // holds: 0.5 x 1 x 0.5 = 0.25 s more.
    player.Pause();
    player.SetTimeScale(1.f);
    player.Update(0.25f);
    EXPECT_DOUBLE_EQ(h.ActiveTime(), 2.0);
    player.Resume();
    player.Update(0.5f);
    EXPECT_DOUBLE_EQ(h.ActiveTime(), 2.25);

    // Fresh parameters leave NormalizedStart at its default, so StartTime, in seconds, now
    // decides.
    data = std::make_shared<AnimPlayParams>();
    data->ClipName = "Long";
    data->StartTime = 0.75f;
    player.Play(data);
    EXPECT_DOUBLE_EQ(h.ActiveTime(), 0.75);
}

TYPED_TEST(PlaybackTest, RegisteredClipsShadowTheBodysOwn) {
    auto& player = this->player;
    LogCapture log;
    const auto mine = ClipOf("Walk", 4.f);
    player.Register("Walk", mine);
    player.Register("WALK", mine);  // already registered (names ignore case): no second warning
    EXPECT_EQ(log.count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.contains(this->Said("Register('Walk') shadows a baked body clip of the same name.")));
    // The registered clip of 4 s hides the body's Walk of 1 s until it is unregistered, when the
    // body's length shows again.
    EXPECT_EQ(player.GetDuration("Walk"), 4.f);
    player.Register("Dance", ClipOf("Dance", 2.f));
    EXPECT_TRUE(player.IsRegistered("dance"));
    EXPECT_TRUE(player.IsRegistered("Idle"));  // resolves from the body
    EXPECT_FALSE(player.IsRegistered("Swim"));
    // Starts at -1 so that the zero below proves a failed lookup still writes its output.
    float seconds = -1.f;
    EXPECT_FALSE(player.TryGetDuration("Swim", seconds));
    EXPECT_EQ(seconds, 0.f);
    EXPECT_TRUE(player.Unregister("WALK"));
    // The body still has a Walk, but only registered clips can be removed, so the second call
    // reports false. An empty name is also just false here, whereas Register throws on it.
    EXPECT_FALSE(player.Unregister("WALK"));
    EXPECT_FALSE(player.Unregister(""));
    EXPECT_EQ(player.GetDuration("Walk"), 1.f);
    EXPECT_THROW(player.Register("", mine), std::invalid_argument);
    EXPECT_THROW(player.Register("X", nullptr), std::invalid_argument);

    EXPECT_FALSE(player.TrySetDefault("Swim"));
    EXPECT_TRUE(player.TrySetDefault("Idle"));
    EXPECT_EQ(player.DefaultClipName(), "Idle");
    // Passing no name clears the default and counts as success; the name then reads as empty.
    EXPECT_TRUE(player.TrySetDefault(std::nullopt));
    EXPECT_EQ(player.DefaultClipName(), "");
}

TYPED_TEST(PlaybackTest, DisposeEndsEverythingAndHandlesOutliveThePlayer) {
    std::shared_ptr<AnimTrack> track;
    {
        // This player gets an object of its own, since the fixture's player already occupies the
        // root, and the scope ends its life while `track` is still held.
        engine::GameObject& other = engine::GameObject::create("Other");
        TypeParam local(other, this->Resolver());
        track = local.player.Play("Walk", {}, true);
        EXPECT_TRUE(track->IsPlaying());
        local.player.Dispose();
        EXPECT_FALSE(track->IsPlaying());
        EXPECT_FALSE(local.player.IsPlaying());
        LogCapture log;
        EXPECT_EQ(local.player.Play("Walk"), nullptr);
        // Only the player's prefix is checked, so the wording may differ between the two.
        EXPECT_TRUE(log.contains(std::string("[") + TypeParam::Name + "]"));
        // After Dispose, both Update and a second Dispose must do nothing.
        local.player.Update(0.1f);
        local.player.Dispose();
    }
    EXPECT_FALSE(track->IsPlaying());  // the player is gone; the handle reads as idle
    EXPECT_EQ(track->Duration(), 0.f);
    EXPECT_EQ(track->Queue("Run"), nullptr);
    track->Complete();
}

TYPED_TEST(PlaybackTest, UpdaterDrivesThePlayerEachFrameInScaledTime) {
    auto& player = this->player;
    auto clock = std::make_shared<engine::ManualClock>();
    // The manual clock replaces the real one, so elapsed time is exactly what the loop advances.
    engine::Time::setClock(clock);
    player.Play("Long", {}, true);

    for (int i = 0; i < 4; ++i) {
        // The order matters: the clock moves, beginFrame takes the new time, and the scene update
        // then runs the updater. The test never calls Update itself, so the 4 x 0.25 = 1 s can
        // only come from there.
        clock->advance(0.25);
        engine::Time::beginFrame();
        engine::SceneManager::update();
    }
    EXPECT_NEAR(this->harness->ActiveTime(), 1.0, 1e-5);

    player.Dispose();  // takes its updater away
    // Removal is deferred, so the destroyed components have to be flushed before looking for them
    // on the root.
    engine::SceneManager::flushDestroyed();
    EXPECT_FALSE(this->harness->Drives(this->root));
}
