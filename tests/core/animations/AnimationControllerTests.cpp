/*
 * Tests how window and element animations report to their listeners. A window controller sets a
 * trigger on the animator, a state of the graph carries a behaviour that notices when the state
 * has played out, and the controller passes the start and the end on to the listener. Most tests
 * step simulated time and compare the order or the number of the recorded calls. The rest cover
 * controllers without an animator and states chosen by name, hash or enumeration value.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/animations/AnimationControllerBase.h"
#include "core/animations/AnimationListener.h"
#include "core/animations/AnimationWindowStates.h"
#include "core/animations/AnimatorStateController.h"
#include "core/animations/AnimatorStateMachineBehaviour.h"
#include "core/animations/WindowAnimatorAnimationController.h"
#include "core/animations/WindowDefaultAnimationController.h"
#include "engine/anim/Animator.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/EngineFixture.h"

using namespace Blendora::Core::Animations;
using engine::Animator;
using engine::AnimatorGraph;
using engine::GameObject;

namespace {

// Keeps the calls in the order they arrive, so a test can compare the whole sequence or count a
// single kind.
struct Calls : IWindowAnimationListener {
    std::vector<std::string> log;
    void OnOpenStarted() override { log.push_back("open started"); }
    void OnOpenFinished() override { log.push_back("open finished"); }
    void OnCloseStarted() override { log.push_back("close started"); }
    void OnCloseFinished() override { log.push_back("close finished"); }
    long count(std::string_view what) const { return std::count(log.begin(), log.end(), what); }
};

// Window graph: Closed at rest, "Open" and "Close" of a quarter second each, reached from any
// state by the controller's triggers.
std::shared_ptr<AnimatorGraph> windowGraph(const std::string& openTrigger = "Open",
                                           const std::string& closeTrigger = "Close") {
    // The three playing states share one behaviour object, so whatever it tracks has to be kept
    // per animator and not per state.
    auto behaviour = std::make_shared<AnimatorStateMachineBehaviour>();
    auto graph = std::make_shared<AnimatorGraph>();
    graph->addState("Closed", 0.f);
    graph->addState("Open", 0.25f).addBehaviour(behaviour);
    graph->addState("Close", 0.25f).addBehaviour(behaviour);
    // Carries the behaviour like the others but is neither opening nor closing, which lets a test
    // show that its end reaches no listener.
    graph->addState("Bounce", 0.25f).addBehaviour(behaviour);
    // Leaving from any state also allows "Close" to be entered again from "Close" itself. The
    // state names stay the same when a caller passes other trigger names.
    graph->addAnyStateTransition("Open", openTrigger);
    graph->addAnyStateTransition("Close", closeTrigger);
    graph->addAnyStateTransition("Bounce", "Bounce");
    return graph;
}

class AnimationControllerTest : public testing_support::EngineFixture {
protected:
    // The default argument is evaluated at each call, so every window gets a graph of its own. The
    // animator is added before the controller, and the listener is the fixture's recorder, which
    // outlives a test body.
    GameObject& window(std::shared_ptr<AnimatorGraph> graph = windowGraph()) {
        GameObject& object = GameObject::create("Window");
        animator = &object.add<Animator>(std::move(graph));
        controller = &object.add<WindowAnimatorAnimationController>();
        controller->Initialize(&calls);
        return object;
    }

    Calls calls;
    // Both pointers refer to components of the object made last by window(); they are null until
    // then and must not be used once that object is destroyed.
    Animator* animator = nullptr;
    WindowAnimatorAnimationController* controller = nullptr;
};

enum class Mood { Calm = 0, Angry = 1 };
// Supplies the text for a state given as an enumeration value: Mood::Angry selects the state named
// "Angry".
std::string_view ToString(Mood mood) { return mood == Mood::Calm ? "Calm" : "Angry"; }

}  // namespace

// This controller has nothing to play, so opening reports start and end within the same call. The
// two end callbacks report the end alone.
TEST(WindowDefaultAnimationController, StartsAndFinishesBeforeReturning) {
    struct Case {
        const char* what;
        std::function<void(WindowDefaultAnimationController&)> call;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"open", [](auto& c) { c.OpenWindow(); }, {"open started", "open finished"}},
        {"close", [](auto& c) { c.CloseWindow(); }, {"close started", "close finished"}},
        {"open end", [](auto& c) { c.OnOpenEnd(); }, {"open finished"}},
        {"close end", [](auto& c) { c.OnCloseEnd(); }, {"close finished"}},
    };
    for (const auto& c : cases) {
        // A new recorder and controller for each case keep the calls of one case out of the next.
        Calls calls;
        WindowDefaultAnimationController controller;
        controller.Initialize(&calls);
        c.call(controller);
        EXPECT_EQ(calls.log, c.expected) << c.what;
    }
}

TEST_F(AnimationControllerTest, OpenAndCloseStatesReportTheirEndOncePerEntry) {
    window();
    controller->OpenWindow();
    // The start is reported by the call itself, before any frame has run.
    EXPECT_EQ(calls.log, std::vector<std::string>{"open started"});
    // The state lasts 0.25 s: at 0.2 s it is still playing, and at 0.3 s it has ended.
    runFor(0.2);
    EXPECT_EQ(calls.count("open finished"), 0);
    runFor(0.1);
    EXPECT_EQ(calls.count("open finished"), 1);
    // The animator rests in the finished state from here on, and staying there must not report the
    // end again.
    runFor(1.0);
    EXPECT_EQ(calls.count("open finished"), 1);
    EXPECT_FALSE(AnimatorStateMachineBehaviour::IsActive(*animator));

    // The second round enters "Close" while the animator still rests in "Close". Each entry
    // reports its end once, so the count equals the number of the round, and the further 0.5 s
    // adds nothing.
    for (int entry = 1; entry <= 2; ++entry) {
        controller->CloseWindow();
        runFor(0.3);
        EXPECT_EQ(calls.count("close finished"), entry);
        runFor(0.5);
        EXPECT_EQ(calls.count("close finished"), entry);
    }
    EXPECT_EQ(calls.count("close started"), 2);
}

TEST_F(AnimationControllerTest, TriggerNamesComeFromTheController) {
    GameObject& object = GameObject::create("Popup");
    // Graph and controller have to agree on the trigger names. The states are still called "Open"
    // and "Close", so the end reports work as before.
    animator = &object.add<Animator>(windowGraph("Show", "Hide"));
    auto& named = object.add<WindowAnimatorAnimationController>("Show", "Hide");
    named.Initialize(&calls);
    named.OpenWindow();
    runFor(0.3);
    named.CloseWindow();
    runFor(0.3);
    EXPECT_EQ(calls.log,
              (std::vector<std::string>{"open started", "open finished", "close started", "close finished"}));
}

TEST_F(AnimationControllerTest, OtherStatesAndObjectsWithoutAControllerReportNothing) {
    window();
    // Set on the animator directly, past the controller, so no start is reported either. The 0.5 s
    // that follow are longer than the state's 0.25 s.
    animator->setTrigger("Bounce");
    runFor(0.5);
    EXPECT_TRUE(calls.log.empty());
    EXPECT_FALSE(AnimatorStateMachineBehaviour::IsActive(*animator));

    // Only an animator, no window controller: "Open" plays through quietly.
    Animator& bare = GameObject::create("Bare").add<Animator>(windowGraph());
    bare.setTrigger("Open");
    // The trigger takes effect when the animator is next updated, so one frame passes before the
    // state counts as active.
    step();
    EXPECT_TRUE(AnimatorStateMachineBehaviour::IsActive(bare));
    runFor(0.5);
    EXPECT_FALSE(AnimatorStateMachineBehaviour::IsActive(bare));
    // The animator stays in "Open" after playing it to the end; being active means still playing,
    // not being in the state.
    EXPECT_TRUE(bare.currentStateInfo().isName("Open"));
}

TEST_F(AnimationControllerTest, ActiveAnimatorsForgetDestroyedAnimators) {
    // The count is shared by all animators and not held per test, so it is compared with its value
    // at the start instead of with zero.
    const size_t before = AnimatorStateMachineBehaviour::ActiveAnimatorsCount();
    GameObject& object = window();
    controller->OpenWindow();
    step();
    EXPECT_TRUE(AnimatorStateMachineBehaviour::IsActive(*animator));
    EXPECT_EQ(AnimatorStateMachineBehaviour::ActiveAnimatorsCount(), before + 1);

    // Destroyed after a single frame, well before the 0.25 s are over. The entry must go although
    // the state never reached its end, and no finish may be reported.
    object.destroy();
    step();
    EXPECT_EQ(AnimatorStateMachineBehaviour::ActiveAnimatorsCount(), before);
    EXPECT_TRUE(calls.log == std::vector<std::string>{"open started"});
}

TEST_F(AnimationControllerTest, ADestroyedListenerIsNotCalled) {
    // A local struct cannot use the automatic variables of the function around it, so its methods
    // reach the log through this static pointer.
    static std::vector<std::string>* heard = nullptr;
    // The listener is itself a component, so it can be destroyed with its object while the
    // controller still has it registered.
    struct ListenerComponent : engine::Component, IWindowAnimationListener {
        void OnOpenStarted() override { heard->push_back("open started"); }
        void OnOpenFinished() override { heard->push_back("open finished"); }
        void OnCloseStarted() override { heard->push_back("close started"); }
        void OnCloseFinished() override { heard->push_back("close finished"); }
    };
    std::vector<std::string> log;
    heard = &log;
    GameObject& object = GameObject::create("Window");
    object.add<Animator>(windowGraph());
    auto& windowController = object.add<WindowAnimatorAnimationController>();
    GameObject& listenerObject = GameObject::create("Listener");
    windowController.Initialize(&listenerObject.add<ListenerComponent>());

    windowController.OpenWindow();
    listenerObject.destroy();
    runFor(0.5);  // "Open" ends after the listener is gone
    // Closing after the listener is gone must not reach it either, so the log ends with the start
    // of the opening.
    windowController.CloseWindow();
    EXPECT_EQ(log, std::vector<std::string>{"open started"});
}

TEST_F(AnimationControllerTest, WithoutAnAnimatorTheTransitionEndsAtOnce) {
    GameObject& object = GameObject::create("Plain");
    auto& plain = object.add<WindowAnimatorAnimationController>();
    plain.Initialize(&calls);
    // The capture begins before the window opens, because the error is logged during that call.
    engine::LogCapture log;
    plain.OpenWindow();
    // Without an animator no state could ever report its end, so the controller reports it at once
    // and whoever waits for the opening is not left hanging.
    EXPECT_EQ(calls.log, (std::vector<std::string>{"open started", "open finished"}));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "[WindowAnimatorAnimationController] No animator on Plain"));
}

TEST(AnimationWindowStates, AreTheHashesOfOpenAndClose) {
    // The constants must give the same numbers as the animator's own hash, or comparing them with
    // a state's hash would never match.
    EXPECT_EQ(AnimationWindowStates::Open, Animator::stringToHash("Open"));
    EXPECT_EQ(AnimationWindowStates::Close, Animator::stringToHash("Close"));
}

TEST_F(AnimationControllerTest, ControllerBaseFormsThrowUnlessReplaced) {
    // Replaces just the one function it has to; the three ways to set a state are left to the
    // base, and each of them throws.
    struct Bare : AnimationControllerBase {
        void Initialize(IAnimationListener*) override {}
    };
    auto& bare = GameObject::create("Element").add<Bare>();
    // The calls go through the interface, as a user of the contract would make them.
    IAnimationController& contract = bare;
    EXPECT_THROW(contract.SetState("Idle"), std::logic_error);
    EXPECT_THROW(contract.SetState(Animator::stringToHash("Idle")), std::logic_error);
    EXPECT_THROW(contract.SetState(Mood::Angry), std::logic_error);
}

TEST_F(AnimationControllerTest, AnimatorStateControllerPlaysByNameHashAndEnumerationValue) {
    auto graph = std::make_shared<AnimatorGraph>();
    // "Calm" and "Angry" match the texts of Mood, so an enumeration value finds its state by name.
    for (const char* name : {"Idle", "Hint", "Calm", "Angry"}) graph->addState(name, 1.f, true);
    GameObject& object = GameObject::create("Element");
    auto& states = object.add<AnimatorStateController>();  // before its animator: found on use
    Animator& a = object.add<Animator>(graph);
    AnimationListener quiet;
    states.Initialize(&quiet);
    IAnimationController& contract = states;

    contract.SetState("Hint");
    // Read with no frame in between: SetState changes the state at once, unlike a trigger, which
    // waits for an update.
    EXPECT_TRUE(a.currentStateInfo().isName("Hint"));
    contract.SetState(Animator::stringToHash("Idle"));
    EXPECT_TRUE(a.currentStateInfo().isName("Idle"));
    contract.SetState(Mood::Angry);
    EXPECT_TRUE(a.currentStateInfo().isName("Angry"));

    // The value remembers its enumeration type as well as its name, so it can be tested for the
    // type and turned back into the same Mood.
    const auto value = AnimationStateValue::Of(Mood::Calm);
    EXPECT_TRUE(value.Is<Mood>());
    EXPECT_EQ(value.As<Mood>(), Mood::Calm);
    EXPECT_EQ(value.Name, "Calm");
}
