// What only the component animator does: its clip copies and their invalidation, the
// component's own cross-fades, a default blend fading in after a finished track, and the
// joints it moves. The playback it shares with the graph player is in
// AnimPlayerPlaybackTests.cpp.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "engine/log/Log.h"
#include "engine/scene/SceneManager.h"
#include "tests/mixer/animation/AnimPlayerHarness.h"
#include "tests/support/Globals.h"

using namespace anim_tests;
using engine::LogCapture;
using engine::LogLevel;

namespace {

class AnimatorTest : public ::testing::Test {
protected:
    // The reset sits in a comma expression ahead of the root's creation, so no global state is
    // cleared after root and hip exist. Members initialise in the order of their declaration
    // below, which is why body, root and hip must stay declared before the animator that is given
    // them.
    AnimatorTest()
        : body{{"Walk", ClipOf("Walk", 1.f)}, {"Run", ClipOf("Run", 0.5f)}, {"Idle", ClipOf("Idle", 2.f)},
               {"Attack", ClipOf("Attack", 1.f)}, {"Long", ClipOf("Long", 3.f)}},
          root((testing_support::resetGlobals(), engine::GameObject::create("Morble"))),
          hip(engine::GameObject::create("Hip", &root)),
          animator(&root, Resolver()) {}
    // The body runs before the members are destroyed, so the animator lets go of its root before
    // the globals are reset. A test that has already disposed the animator comes through here too,
    // so a second Dispose must be harmless.
    ~AnimatorTest() override {
        animator.Dispose();
        testing_support::resetGlobals();
    }

    // The lambda keeps the fixture's address and searches body at each call, so a clip added to
    // body later in a test is found. The search is case-sensitive, and an unknown name gives null.
    ClipResolver Resolver() {
        return [this](std::string_view name) -> Clip {
            const auto it = body.find(std::string(name));
            return it == body.end() ? nullptr : it->second;
        };
    }
    LegacyAnimation& Animation() { return *animator.Animation(); }
    LegacyAnimationState* State(const std::string& name) { return Animation().State(name); }
    void Frames(int count, float dt) {
        for (int i = 0; i < count; ++i) animator.Update(dt);
    }
    static std::shared_ptr<AnimPlayParams> Faded(const std::string& clip, bool loop, float fade) {
        auto data = std::make_shared<AnimPlayParams>();
        data->ClipName = clip;
        data->Loop = loop;
        data->Fade = fade;
        return data;
    }

    std::map<std::string, Clip> body;
    engine::GameObject& root;
    engine::GameObject& hip;
    MorbleAnimator animator;
};

}  // namespace

TEST_F(AnimatorTest, ConstructionAddsOneComponentAndRefusesASecondOwner) {
    EXPECT_EQ(animator.TimeScale(), 1.f);
    EXPECT_EQ(animator.Fade(), 0.f);
    EXPECT_FALSE(animator.IsPaused());
    EXPECT_FALSE(animator.IsPlaying());
    EXPECT_NE(root.get<LegacyAnimation>(), nullptr);
    EXPECT_NE(root.get<Internal::MorbleAnimatorUpdater>(), nullptr);
    EXPECT_FALSE(Animation().IsPlaying());

    struct Case {
        const char* what;
        engine::GameObject* root;
        ClipResolver clips;
    };
    // Each row drops one argument and keeps the other valid. Both are refused with the same text,
    // so the message does not tell which one was absent.
    const Case missing[] = {{"no root", nullptr, Resolver()}, {"no clip lookup", &root, nullptr}};
    for (const Case& c : missing) {
        SCOPED_TRACE(c.what);
        try {
            MorbleAnimator refused(c.root, c.clips);
            ADD_FAILURE() << "not refused";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "character");
        }
    }
    try {
        MorbleAnimator second(&root, Resolver());
        ADD_FAILURE() << "a second animator took the root";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(),
                     "An Animation component is already present on this character's Root. Only one MorbleAnimator may "
                     "own it.");
    }
    EXPECT_EQ(root.getAll<LegacyAnimation>().size(), 1u);
}

// A copy is keyed by the name as spelled plus #loop or #once, and its wrap mode goes with the
// suffix. One source clip can so be played both ways without one play changing the mode of the
// other.
TEST_F(AnimatorTest, EachNameAndLoopFlagGetsItsOwnCopyKeyedByTheExactName) {
    ASSERT_TRUE(animator.Play("Walk", {}, true));
    ASSERT_TRUE(animator.Play("Walk", {}, false));
    ASSERT_NE(State("Walk#loop"), nullptr);
    ASSERT_NE(State("Walk#once"), nullptr);
    EXPECT_EQ(State("Walk#loop")->clip()->wrapMode, LegacyWrapMode::Loop);
    EXPECT_EQ(State("Walk#once")->clip()->wrapMode, LegacyWrapMode::ClampForever);
    EXPECT_EQ(animator.CurrentTrack()->InternalStateName(), "Walk#once");
    EXPECT_EQ(animator.CopyCount(), 2u);
    animator.Play("Walk", {}, true);  // reused
    animator.GetDuration("Walk");     // the once copy, reused too
    EXPECT_EQ(animator.CopyCount(), 2u);
    EXPECT_EQ(Animation().StateCount(), 2u);

    // Another spelling resolves to the same clip but makes copies of its own.
    body["walk"] = body["Walk"];
    // A third copy appears beside Walk#loop and Walk#once. The equal motion pointers show that the
    // copies still share the motion of their source.
    ASSERT_TRUE(animator.Play("walk", {}, true));
    EXPECT_NE(State("walk#loop"), nullptr);
    EXPECT_EQ(animator.CopyCount(), 3u);
    EXPECT_EQ(State("walk#loop")->clip()->motion, State("Walk#loop")->clip()->motion);
}

// Copies are told apart by exact spelling, but a registration covers a name in any case, so
// dropping them has to ignore case. Otherwise walk#loop would keep the old clip after WALK was
// registered.
TEST_F(AnimatorTest, RegisteringOrUnregisteringANameDropsEveryCopyOfItInAnyCase) {
    body["walk"] = body["Walk"];
    animator.Play("Walk", {}, true);
    animator.Play("walk", {}, true);
    animator.Play("Walk", {}, false);
    animator.Play("Run", {}, true);
    std::weak_ptr<const LegacyClip> stale = State("walk#loop")->clip();
    ASSERT_EQ(animator.CopyCount(), 4u);

    const auto mine = ClipOf("Walk", 4.f);
    animator.Register("WALK", mine);
    EXPECT_EQ(State("Walk#loop"), nullptr);
    EXPECT_EQ(State("walk#loop"), nullptr);
    EXPECT_EQ(State("Walk#once"), nullptr);
    EXPECT_NE(State("Run#loop"), nullptr);  // other names keep theirs
    EXPECT_EQ(animator.CopyCount(), 1u);
    EXPECT_TRUE(stale.expired());

    // Every spelling now plays a fresh copy of the new clip.
    for (const char* name : {"Walk", "walk"}) {
        SCOPED_TRACE(name);
        // The registered clip lasts 4 and the body's own lasts 1, so the duration tells which of
        // the two the fresh copy was made from.
        const auto track = animator.Play(name, {}, true);
        ASSERT_TRUE(track);
        EXPECT_EQ(track->Duration(), 4.f);
        EXPECT_EQ(State(std::string(name) + "#loop")->clip()->motion, mine);
    }

    // A third spelling still finds what was registered as WALK. The copies made from it go as
    // well, so the next play asks the resolver again.
    EXPECT_TRUE(animator.Unregister("wALK"));
    EXPECT_EQ(State("Walk#loop"), nullptr);
    EXPECT_EQ(State("walk#loop"), nullptr);
    EXPECT_EQ(animator.Play("Walk", {}, true)->Duration(), 1.f);  // the body's own again
}

// By the expected positions, the clips move the hip one unit along x per unit of clip time, so
// three updates of 0.5 put it at 1.5. The root starts at x 5 so that overwriting it would show.
TEST_F(AnimatorTest, ThePlayMovesTheJointsUnderTheRootAndLeavesTheRootAlone) {
    root.transform().setLocalPosition({5, 0, 0});
    animator.Play("Long", {}, true);
    Frames(3, 0.5f);
    EXPECT_NEAR(hip.transform().localPosition().x, 1.5f, 1e-5f);
    EXPECT_EQ(root.transform().localPosition(), glm::vec3(5, 0, 0));
    animator.Stop();
    Frames(1, 0.5f);
    EXPECT_NEAR(hip.transform().localPosition().x, 0.f, 1e-5f);  // back to its rest with nothing playing
}

TEST_F(AnimatorTest, APlayStartsItsClipOverAlsoWhenItHoldsItsEnd) {
    int completed = 0;
    animator.AddCompletedListener([&](const std::string&) { ++completed; });
    animator.Play("Attack");
    // Five updates of 0.25 make 1.25, past Attack's length of 1. The end is reported once, and the
    // update after it must not report it again.
    Frames(5, 0.25f);
    ASSERT_EQ(completed, 1);
    EXPECT_TRUE(State("Attack#once")->enabled);  // holding its last frame
    EXPECT_NEAR(hip.transform().localPosition().x, 1.f, 1e-5f);

    // The state is still enabled and clamped at its end, so the play has to set its time back to
    // 0. Completion counts afresh too: x is 0.25 after one update, and the second report comes
    // after three more.
    const auto again = animator.Play("Attack");
    EXPECT_EQ(again->Progress(), 0.f);
    Frames(1, 0.25f);
    EXPECT_EQ(completed, 1);
    EXPECT_NEAR(hip.transform().localPosition().x, 0.25f, 1e-5f);
    Frames(3, 0.25f);
    EXPECT_EQ(completed, 2);
}

TEST_F(AnimatorTest, AFadedPlayIsTheComponentsCrossFadeAndAPauseDoesNotHoldIt) {
    animator.Play("Walk", {}, true);
    animator.Play(Faded("Run", true, 0.5f));
    LegacyAnimationState* walk = State("Walk#loop");
    LegacyAnimationState* run = State("Run#loop");
    EXPECT_EQ(run->weight(), 0.f);
    Frames(1, 0.25f);
    EXPECT_NEAR(run->weight(), 0.5f, 1e-5f);
    EXPECT_NEAR(walk->weight(), 0.5f, 1e-5f);
    // A pause sets the state's speed to 0, which stops clip time but not the component's fade. The
    // second 0.25 of the 0.5 fade therefore completes it, and Walk is disabled during the pause.
    animator.Pause();
    EXPECT_EQ(run->speed, 0.f);
    Frames(1, 0.25f);  // the clip stands still, the fade goes on
    EXPECT_NEAR(run->weight(), 1.f, 1e-5f);
    EXPECT_FALSE(walk->enabled);
    EXPECT_EQ(walk->weight(), 0.f);
    animator.Resume();
    EXPECT_EQ(run->speed, 1.f);
}

// Speed 1 lies midway between the thresholds 0 and 2, so each state weighs 0.5. The faded play
// ends the blend at once, but its states must keep these weights, or the pose would jump as the
// fade starts.
TEST_F(AnimatorTest, AFadedPlayOverABlendLeavesTheBlendsStatesToTheFade) {
    ASSERT_TRUE(animator.PlayBlend({{"Walk", 0.f}, {"Long", 2.f}}, 1.f));
    LegacyAnimationState* walk = State("Walk#loop");
    LegacyAnimationState* longer = State("Long#loop");
    EXPECT_FLOAT_EQ(walk->weight(), 0.5f);
    ASSERT_TRUE(animator.Play(Faded("Attack", false, 0.4f)));
    EXPECT_EQ(animator.CurrentBlend(), nullptr);
    EXPECT_TRUE(walk->enabled);  // not reset: the component fades it out
    EXPECT_FLOAT_EQ(walk->weight(), 0.5f);
    // 0.2 is half of the 0.4 fade, so each 0.5 falls to 0.25. Another 0.2 ends the fade and
    // disables both states.
    Frames(1, 0.2f);
    EXPECT_NEAR(walk->weight(), 0.25f, 1e-5f);
    EXPECT_NEAR(longer->weight(), 0.25f, 1e-5f);
    Frames(1, 0.2f);
    EXPECT_FALSE(walk->enabled);
    EXPECT_FALSE(longer->enabled);
    EXPECT_NEAR(State("Attack#once")->weight(), 1.f, 1e-5f);
}

TEST_F(AnimatorTest, ADefaultBlendAfterAFinishedTrackFadesInByItsOwnFactor) {
    // The default blend fades in over this 0.3. The track's own params carry a fade of 0, so
    // Attack itself starts at once.
    animator.SetFade(0.3f);
    ASSERT_TRUE(animator.SetDefaultBlend({{"Walk", 0.f}, {"Long", 1.f}}, 0.25f, false));
    auto data = Faded("Attack", false, 0.f);
    animator.Play(data);
    Frames(4, 0.25f);  // Attack ends; the default blend takes over
    ASSERT_TRUE(animator.CurrentBlend());
    LegacyAnimationState* walk = State("Walk#loop");
    LegacyAnimationState* longer = State("Long#loop");
    LegacyAnimationState* attack = State("Attack#once");
    EXPECT_EQ(walk->weight(), 0.f);  // weights 0.75 and 0.25, times a factor that starts at 0
    EXPECT_EQ(longer->weight(), 0.f);
    EXPECT_TRUE(attack->enabled);  // fading out
    // 0.15 of 0.3 puts the factor at 0.5: 0.75 becomes 0.375 and 0.25 becomes 0.125. Attack is
    // down to 0.5, so the three still add up to 1.
    Frames(1, 0.15f);
    EXPECT_NEAR(walk->weight(), 0.375f, 1e-5f);
    EXPECT_NEAR(longer->weight(), 0.125f, 1e-5f);
    EXPECT_NEAR(attack->weight(), 0.5f, 1e-5f);
    animator.Pause();
    Frames(1, 0.15f);  // the blend's own factor holds while paused
    EXPECT_NEAR(walk->weight(), 0.375f, 1e-5f);
    animator.Resume();
    Frames(1, 0.15f);
    EXPECT_NEAR(walk->weight(), 0.75f, 1e-5f);
    EXPECT_NEAR(longer->weight(), 0.25f, 1e-5f);
    EXPECT_FALSE(attack->enabled);
    // Elapsed time is now 0.45 of a 0.3 fade; the factor must stay at 1 and not grow to 1.5.
    Frames(1, 0.15f);
    EXPECT_NEAR(walk->weight(), 0.75f, 1e-5f);  // the fade is over
}

// Queueing resolves the clip and makes its copy, so a waiting track has a duration and a progress
// before its turn. Setting progress 0.5 writes 0.5 times 3, or 1.5, into the state's time without
// starting the track.
TEST_F(AnimatorTest, APendingTrackReadsTheStateOfItsCopy) {
    animator.Play("Attack");
    const auto pending = animator.Queue("Long");
    ASSERT_NE(State("Long#once"), nullptr);  // made when queued
    EXPECT_EQ(pending->InternalStateName(), "Long#once");
    EXPECT_EQ(pending->Duration(), 3.f);
    EXPECT_EQ(pending->Progress(), 0.f);
    pending->SetProgress(0.5f);  // any track whose state exists
    EXPECT_FLOAT_EQ(State("Long#once")->time, 1.5f);
    EXPECT_FALSE(pending->IsPlaying());

    Frames(2, 0.25f);
    // The same name and loop flag give the same key, so this queued track shares Attack#once with
    // the current one and reads its progress, 0.5 after two updates of 0.25.
    const auto same = animator.Queue("Attack");  // the clip and loop flag that play
    EXPECT_FLOAT_EQ(same->Progress(), 0.5f);
    EXPECT_FLOAT_EQ(same->Progress(), animator.CurrentTrack()->Progress());
    EXPECT_EQ(animator.Queue("Swim")->InternalStateName(), "Swim");  // no copy: the clip name
}

TEST_F(AnimatorTest, TimeScaleIsStoredAsGivenAndAppliedOnlyWhilePlaying) {
    animator.Play("Long", {}, true);
    // During a pause the new scale is stored but not written to the state, since a speed of 2
    // there would set the clip moving again. Resume applies it.
    animator.Pause();
    animator.SetTimeScale(2.f);
    EXPECT_EQ(animator.TimeScale(), 2.f);
    EXPECT_EQ(State("Long#loop")->speed, 0.f);  // left as it was
    animator.Resume();
    EXPECT_EQ(State("Long#loop")->speed, 2.f);
    animator.SetTimeScale(-1.f);
    EXPECT_EQ(animator.TimeScale(), -1.f);
    EXPECT_EQ(State("Long#loop")->speed, -1.f);
    animator.SetTimeScale(0.f);
    EXPECT_EQ(State("Long#loop")->speed, 0.f);

    // Without a blend or a default blend there is no speed to read or write.
    EXPECT_EQ(animator.Speed(), 0.f);
    animator.SetSpeed(3.f);
    EXPECT_EQ(animator.Speed(), 0.f);
}

// The root is queried after flushDestroyed, once pending removals are done. The disposed animator
// still answers calls, with 0 or null.
TEST_F(AnimatorTest, DisposeTakesTheComponentTheUpdaterAndTheCopies) {
    animator.Play("Walk", {}, true);
    std::weak_ptr<const LegacyClip> copy = State("Walk#loop")->clip();
    animator.Dispose();
    engine::SceneManager::flushDestroyed();
    EXPECT_EQ(root.get<LegacyAnimation>(), nullptr);
    EXPECT_EQ(root.get<Internal::MorbleAnimatorUpdater>(), nullptr);
    EXPECT_TRUE(copy.expired());
    EXPECT_EQ(animator.CopyCount(), 0u);
    EXPECT_EQ(animator.GetDuration("Walk"), 0.f);
    EXPECT_EQ(animator.CurrentTrack(), nullptr);

    // The constructor refuses a root that already has an Animation component, so this succeeds
    // only if the old one is gone. The new animator ends with this test body, before the fixture
    // disposes the old one again.
    MorbleAnimator next(&root, Resolver());  // the root is free again
    EXPECT_TRUE(next.Play("Walk", {}, true));
}
