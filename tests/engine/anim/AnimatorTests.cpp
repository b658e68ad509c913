/*
 * Builds small animator graphs, advances them by hand and checks the current state, its normalised
 * time and the order of the callbacks. A Rig holds one graph and one Recorder, which it attaches
 * to each state it adds, so the log mixes the callbacks of all animators on that graph in the
 * order they ran. States are added first, then the animator is created on a game object and begins
 * in the first state added. Some tests step one animator directly; others step whole frames
 * through the fixture, which brings in the time scale and moves several animators together.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorGraph.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Writes "enter Open", "update Open 0.5 T", "exit Idle" (T while in a transition).
class Recorder : public AnimatorStateBehaviour {
public:
    std::vector<std::string> log;
    // Set by Rig's constructor and read by name(), so it must be in place before the first
    // callback. It is a plain pointer because the graph is handed the recorder as a shared
    // pointer, and one back could keep both alive.
    const AnimatorGraph* graph = nullptr;

    std::string name(const AnimatorStateInfo& s) const {
        for (const auto& state : graph->states())
            if (state.nameHash() == s.shortNameHash) return state.name();
        return "?";
    }
    void onStateEnter(Animator&, const AnimatorStateInfo& s, int) override { log.push_back("enter " + name(s)); }
    void onStateUpdate(Animator& a, const AnimatorStateInfo& s, int layer) override {
        // An entry holds the state's name and the T mark but no time, so expected logs do not
        // depend on float values.
        log.push_back("update " + name(s) + (a.isInTransition(layer) ? " T" : ""));
    }
    void onStateExit(Animator&, const AnimatorStateInfo& s, int) override { log.push_back("exit " + name(s)); }
};

struct Rig {
    std::shared_ptr<AnimatorGraph> graph = std::make_shared<AnimatorGraph>();
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    Rig() { recorder->graph = graph.get(); }
    AnimatorState& state(const std::string& name, float length, bool loop = false) {
        return graph->addState(name, length, loop).addBehaviour(recorder);
    }
    Animator& animatorOn(const std::string& objectName) {
        return GameObject::create(objectName).add<Animator>(graph);
    }
};

class AnimatorTest : public testing_support::EngineFixture {};

std::string currentName(const Animator& a) {
    for (const auto& s : a.graph()->states())
        if (s.nameHash() == a.currentStateInfo().shortNameHash) return s.name();
    return "";
}

}  // namespace

TEST(AnimatorHash, IsStable32BitFnv1a) {
    static_assert(Animator::stringToHash("Open") == animatorNameHash("Open"));
    struct Case {
        const char* name;
        std::uint32_t expected;
    };
    // Known FNV-1a results; the empty name gives the starting value unchanged. All three have the
    // top bit set, so the cast keeps the comparison unsigned.
    for (const Case& c : {Case{"", 0x811c9dc5u}, Case{"a", 0xe40c292cu}, Case{"foobar", 0xbf9cf968u}})
        EXPECT_EQ(static_cast<std::uint32_t>(Animator::stringToHash(c.name)), c.expected) << c.name;
    EXPECT_NE(Animator::stringToHash("Open"), Animator::stringToHash("Close"));
}

TEST_F(AnimatorTest, NormalisedTimeFollowsScaledFrameTimeAndTheSpeedParameter) {
    Rig rig;
    rig.state("Idle", 1.f, true).setSpeedParameter("Speed");
    rig.graph->addFloat("Speed", 1.f);
    Animator& animator = rig.animatorOn("Hero");

    step(1, 0.25);
    EXPECT_FLOAT_EQ(animator.currentStateInfo().normalizedTime, 0.25f);

    Time::setTimeScale(0.f);
    step(3, 0.25);
    EXPECT_FLOAT_EQ(animator.currentStateInfo().normalizedTime, 0.25f);
    Time::setTimeScale(1.f);

    // At speed 2 a frame of 0.25 s adds 0.5 to the one-second state: 0.25 becomes 0.75, and the
    // next frame makes it 1.25.
    animator.setFloat("Speed", 2.f);
    step(1, 0.25);
    EXPECT_FLOAT_EQ(animator.currentStateInfo().normalizedTime, 0.75f);
    EXPECT_FLOAT_EQ(animator.currentStateInfo().speed, 2.f);

    // Past one length a looping state keeps counting loops.
    step(1, 0.25);
    EXPECT_FLOAT_EQ(animator.currentStateInfo().normalizedTime, 1.25f);
}

TEST_F(AnimatorTest, TriggersStartTheirTransitionsAndAreConsumed) {
    Rig rig;
    rig.state("Idle", 1.f, true);
    rig.state("Open", 0.5f);
    rig.state("Close", 0.5f);
    rig.graph->addTransition("Idle", "Open", "Open");
    rig.graph->addAnyStateTransition("Close", "Close");
    Animator& animator = rig.animatorOn("Window");

    // A trigger withdrawn before the next step leaves no trace: Idle goes on.
    animator.setTrigger("Close");
    animator.resetTrigger("Close");
    animator.step(0.1f);
    EXPECT_EQ(currentName(animator), "Idle");

    // A trigger no transition of the current state uses waits.
    animator.setTrigger("Open");
    animator.step(0.1f);
    EXPECT_EQ(currentName(animator), "Open");
    EXPECT_FALSE(animator.isTriggerSet(Animator::stringToHash("Open")));
    // The Open trigger belongs to a transition from Idle alone. Set while Open plays, it starts
    // nothing and stays set.
    animator.setTrigger("Open");
    animator.step(0.1f);
    EXPECT_EQ(currentName(animator), "Open");
    EXPECT_TRUE(animator.isTriggerSet(Animator::stringToHash("Open")));

    animator.setTrigger("Close");
    animator.step(0.1f);
    EXPECT_EQ(currentName(animator), "Close");
    // Any-state transitions may restart the state itself: one more entry.
    animator.setTrigger("Close");
    animator.step(0.1f);
    // The name alone cannot show a restart, as Close was already current; the second entry in the
    // log does.
    EXPECT_EQ(rig.recorder->log.back(), "update Close");
    EXPECT_EQ(std::count(rig.recorder->log.begin(), rig.recorder->log.end(), "enter Close"), 2);
}

TEST_F(AnimatorTest, ATransitionBlendsForItsDurationThenTheSourceExits) {
    Rig rig;
    rig.state("Idle", 1.f, true);
    rig.state("Open", 1.f);
    rig.graph->addAnyStateTransition("Open", "Open", 0.2f, false);
    Animator& animator = rig.animatorOn("Window");

    animator.step(0.1f);
    animator.setTrigger("Open");
    animator.step(0.1f);
    EXPECT_TRUE(animator.isInTransition(0));
    EXPECT_FALSE(animator.isInTransition(1));
    EXPECT_EQ(animator.currentStateInfo().shortNameHash, Animator::stringToHash("Idle"));
    EXPECT_EQ(animator.nextStateInfo().shortNameHash, Animator::stringToHash("Open"));
    // This completes the 0.2 s blend. Open has been advancing since the blend began, so it becomes
    // current at 0.2 of its one-second length, not at 0.
    animator.step(0.1f);
    EXPECT_FALSE(animator.isInTransition(0));
    EXPECT_EQ(currentName(animator), "Open");
    EXPECT_NEAR(animator.currentStateInfo().normalizedTime, 0.2f, 1e-6f);

    // The first step gives two entries, the second three and the third three. While blending, the
    // source is updated before the target. The last pair still carries the T, so the transition
    // ends after the updates, and Idle exits last.
    const std::vector<std::string> expected = {"enter Idle",    "update Idle",   "enter Open", "update Idle T",
                                               "update Open T", "update Idle T", "update Open T", "exit Idle"};
    EXPECT_EQ(rig.recorder->log, expected);

    // Not to itself: a trigger while Open plays is not consumed.
    animator.setTrigger("Open");
    animator.step(0.1f);
    EXPECT_TRUE(animator.isTriggerSet(Animator::stringToHash("Open")));
}

TEST_F(AnimatorTest, PlaySwitchesAtOnceAndUnknownStatesAreLogged) {
    Rig rig;
    rig.state("Idle", 1.f, true);
    rig.state("Hint", 0.5f);
    rig.graph->addExitTransition("Hint", "Idle");
    Animator& animator = rig.animatorOn("Element");
    animator.step(0.1f);

    // Takes effect without a step: Idle exits, then Hint enters, halfway through its 0.5 s.
    EXPECT_TRUE(animator.play("Hint", 0, 0.5f));
    EXPECT_EQ(currentName(animator), "Hint");
    EXPECT_FLOAT_EQ(animator.currentStateInfo().normalizedTime, 0.5f);
    EXPECT_EQ(rig.recorder->log.back(), "enter Hint");
    EXPECT_EQ(rig.recorder->log[rig.recorder->log.size() - 2], "exit Idle");

    // The exit-time transition takes it back once Hint has played through.
    animator.step(0.2f);
    EXPECT_EQ(currentName(animator), "Hint");
    // Hint stood at 0.9 after 0.2 s and now passes its end at 1.1. The short step after it gives
    // the exit transition a further step to be taken in.
    animator.step(0.1f);
    animator.step(0.01f);
    EXPECT_EQ(currentName(animator), "Idle");

    // Each failed play logs one warning and leaves the current state alone, whether the name or
    // the layer is unknown.
    LogCapture log;
    EXPECT_FALSE(animator.play("Missing"));
    EXPECT_FALSE(animator.play(Animator::stringToHash("Hint"), 1));
    EXPECT_EQ(log.count(LogLevel::Warning), 2u);
    EXPECT_TRUE(log.contains("[Animator] No state named 'Missing' on Element."));
    EXPECT_EQ(currentName(animator), "Idle");
}

TEST_F(AnimatorTest, OneGraphAndBehaviourServeAnimatorsThatKeepTheirOwnState) {
    Rig rig;
    rig.state("Idle", 1.f, true);
    rig.state("Open", 1.f);
    rig.graph->addAnyStateTransition("Open", "Open");
    Animator& first = rig.animatorOn("First");
    Animator& second = rig.animatorOn("Second");

    first.setTrigger("Open");
    step(1, 0.25);
    EXPECT_EQ(currentName(first), "Open");
    EXPECT_EQ(currentName(second), "Idle");
    // The step that takes the transition also advances the new state by its full 0.25 s.
    EXPECT_FLOAT_EQ(first.currentStateInfo().normalizedTime, 0.25f);
    EXPECT_EQ(first.graph(), second.graph());
    // Both animators write to the one shared log, hence two entries into Idle.
    EXPECT_EQ(std::count(rig.recorder->log.begin(), rig.recorder->log.end(), "enter Idle"), 2);
}

TEST_F(AnimatorTest, ClipsApplyTheirCurvesWithTheNormalisedTime) {
    Rig rig;
    rig.state("Idle", 1.f, true).setClip(AnimatorClip().addScaleCurve(AnimationCurve::linear(0, 0, 1, 1)));
    std::vector<float> seen;
    rig.state("Open", 2.f).setClip(AnimatorClip::fromCallback([&](GameObject&, float t) { seen.push_back(t); }));
    rig.graph->addAnyStateTransition("Open", "Open", 0.f, false);
    Animator& animator = rig.animatorOn("Window");

    animator.step(1.25f);  // looping: a quarter into the second loop
    // The curve gets the time within the loop, so 1.25 is read as 0.25. The z scale keeps its 1.
    EXPECT_FLOAT_EQ(animator.gameObject().transform().localScale().x, 0.25f);
    EXPECT_FLOAT_EQ(animator.gameObject().transform().localScale().z, 1.f);

    animator.setTrigger("Open");
    animator.step(1.f);
    animator.step(3.f);  // held at its end
    // One call for each step in Open: 1 s of 2 gives 0.5, and 4 s would give 2 but is held at 1.
    // The earlier step in Idle adds nothing.
    EXPECT_EQ(seen, (std::vector<float>{0.5f, 1.f}));
}

TEST_F(AnimatorTest, ABehaviourMayPlayAnotherStateFromItsCallback) {
    auto graph = std::make_shared<AnimatorGraph>();
    struct Jumper : AnimatorStateBehaviour {
        void onStateUpdate(Animator& a, const AnimatorStateInfo& s, int) override {
            // Run lasts 0.5 s, so the first step reaches 0.6 and the second 1.2, which makes the
            // switch in the middle of an update.
            if (s.normalizedTime >= 1.f) a.play("Rest");
        }
    };
    graph->addState("Run", 0.5f).addBehaviour(std::make_shared<Jumper>());
    graph->addState("Rest", 1.f, true);
    Animator& animator = GameObject::create("Runner").add<Animator>(graph);

    animator.step(0.3f);
    animator.step(0.3f);
    EXPECT_TRUE(animator.currentStateInfo().isName("Rest"));
    // Rest starts at 0; the 0.1 s by which Run overshot is not carried over.
    EXPECT_FLOAT_EQ(animator.currentStateInfo().normalizedTime, 0.f);
    // A graph swapped in by a caller starts over from its default.
    animator.setGraph(graph);
    // Setting the very same graph again is enough to reset the animator.
    EXPECT_TRUE(animator.currentStateInfo().isName("Run"));
}

TEST(AnimatorGraphBuilding, FaultsThrow) {
    AnimatorGraph graph;
    graph.addState("Idle", 1.f);
    EXPECT_THROW(graph.addState("Idle", 2.f), std::invalid_argument);
    EXPECT_THROW(graph.addTransition("Idle", "Nowhere", "Go"), std::invalid_argument);
    // Has a target but no condition set, and the graph refuses it.
    AnimatorTransition unconditional;
    unconditional.to = Animator::stringToHash("Idle");
    EXPECT_THROW(graph.addTransition(unconditional), std::invalid_argument);
}
