/*
 * Drives the window system through the rig: tests open windows by presenter type, step frames or
 * run time, and check window states, layer lists and the dimmer. An instant window changes state
 * inside the call, while its batch ends on a later frame, so the place of each step is part of
 * what is tested. A new window hides or closes the one before it on its layer and those on higher
 * layers, and closing the newest brings the hidden one below it back. Animated windows pass
 * through Opening, Hiding and Closing on the way.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/helpers/MonoEventsListener.h"
#include "core/windows/BlackoutComponent.h"
#include "core/windows/WindowsStorage.h"
#include "engine/log/Log.h"
#include "engine/platform/InputEvents.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SortingLayers.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/widgets/Button.h"
#include "tests/core/windows/WindowRig.h"

using namespace window_tests;
using engine::GameObject;

namespace {

class WindowsSystemTest : public WindowRig {
protected:
    // The window's object must still be alive, because the locked handle is used without a test.
    engine::ui::Canvas& canvasOf(IWindowPresenter& p) { return *objectOf(p).lock()->get<engine::ui::Canvas>(); }
    // Needs a dimmer: Blackout() gives null when its template is not registered.
    std::string blackoutLayer() {
        return system->Blackout()->gameObject().get<engine::ui::Canvas>()->sortingLayerName();
    }
    bool blackoutShown() { return system->Blackout()->gameObject().activeSelf(); }
};

using Main = std::vector<IWindowPresenter*>;

}  // namespace

TEST_F(WindowsSystemTest, AnInstantWindowIsOpenedBeforeOpenWindowReturnsAndItsBatchEndsNextFrame) {
    auto args = std::make_shared<TestArgs>();
    auto a = open<APresenter>(false, false, args);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->State(), WindowState::Opened);
    EXPECT_EQ(a->Layer(), "Main");
    EXPECT_EQ(a->trace->args, args);
    EXPECT_TRUE(objectOf(*a).lock()->activeSelf());
    EXPECT_TRUE(canvasOf(*a).overrideSorting());
    EXPECT_EQ(canvasOf(*a).sortingLayerName(), "Main");
    EXPECT_EQ(objectOf(*a).lock()->parent(), &root()->gameObject());
    // The window is already open, but its batch is still held until the next frame.
    EXPECT_TRUE(system->HasRunningBatch());

    step();
    EXPECT_FALSE(system->HasRunningBatch());
    EXPECT_EQ(a->State(), WindowState::Opened);
}

TEST_F(WindowsSystemTest, BOverAHidesAAndClosingBReopensA) {
    // Counted before any window exists, so the last check shows that finished commands left no
    // update handler behind.
    const size_t handlersBefore = Blendora::Core::Helpers::MonoEventsListener::UpdatableHandlerCount();
    auto a = open<APresenter>();
    step();
    auto b = open<BPresenter>();
    EXPECT_EQ(a->State(), WindowState::Hidden);
    // Hidden is not inactive: the object stays on while another window covers it, and closing is
    // what switches it off.
    EXPECT_TRUE(objectOf(*a).lock()->activeSelf());
    EXPECT_EQ(b->State(), WindowState::Opened);
    EXPECT_EQ(layer("Main"), (Main{a.get(), b.get()}));
    step();

    // The handle, the weak pointer and the trace can all be read after the window has gone without
    // keeping the presenter alive. The trace is shared, so its counts outlast the presenter.
    auto bObject = objectOf(*b);
    std::weak_ptr<BPresenter> bAlive = b;
    auto bTrace = b->trace;
    system->CloseWindow(b.get());
    EXPECT_EQ(b->State(), WindowState::Closed);
    EXPECT_FALSE(bObject.lock()->activeSelf());
    EXPECT_EQ(a->State(), WindowState::Opened);
    EXPECT_EQ(layer("Main"), (Main{a.get()}));
    EXPECT_EQ(system->OpenParameters(b.get()), nullptr);
    // Drops the test's own hold on the presenter; with it, bAlive could not expire.
    b.reset();

    step(3);
    EXPECT_FALSE(bObject.alive());
    EXPECT_EQ(bTrace->destroyedWindow, 1);
    EXPECT_EQ(bTrace->disposed, 1);
    // Nothing holds a closed window or its finished commands.
    EXPECT_TRUE(bAlive.expired());
    EXPECT_EQ(Blendora::Core::Helpers::MonoEventsListener::UpdatableHandlerCount(), handlersBefore);
}

TEST_F(WindowsSystemTest, ClosePreviousClosesDestroysAndDropsTheOlderWindow) {
    auto a = open<APresenter>();
    step();
    auto aObject = objectOf(*a);
    // With closePrevious set, a is closed instead of hidden and leaves the layer within the call.
    // Its object goes a step later.
    auto b = open<BPresenter>(true);
    EXPECT_EQ(a->State(), WindowState::Closed);
    EXPECT_EQ(layer("Main"), (Main{b.get()}));
    EXPECT_EQ(system->OpenParameters(a.get()), nullptr);
    step();
    EXPECT_FALSE(aObject.alive());

    system->CloseWindow(b.get());
    EXPECT_TRUE(layer("Main").empty());
    // Nothing is brought back, since a left the layer when b opened.
    EXPECT_EQ(a->State(), WindowState::Closed);
}

TEST_F(WindowsSystemTest, OpeningOnALowerLayerHidesOrClosesTheHigherLayers) {
    // Both passes share one window system, so each has to leave the layers empty for the next.
    for (bool closePrevious : {false, true}) {
        SCOPED_TRACE(closePrevious ? "close previous" : "keep previous");
        auto a = open<APresenter>();
        step();
        auto popup = open<PopupPresenter>();
        step();
        // Main lies below Popup, so this open reaches both a on its own layer and the popup above
        // it.
        auto b = open<BPresenter>(closePrevious);
        EXPECT_EQ(popup->State(), closePrevious ? WindowState::Closed : WindowState::Hidden);
        EXPECT_EQ(a->State(), closePrevious ? WindowState::Closed : WindowState::Hidden);
        EXPECT_EQ(layer("Popup").size(), closePrevious ? 0u : 1u);
        step();
        // Closing the lowest window closes the rest.
        system->CloseWindow(b.get());
        // In the first pass a was brought back by closing b and is closed here. In the second it
        // is closed already, and the call must change nothing.
        system->CloseWindow(a.get());
        step(2);
        EXPECT_TRUE(layer("Main").empty());
    }
}

TEST_F(WindowsSystemTest, ClosingAWindowClosesTheOpenOnesAboveAndDropsEveryEntryThere) {
    auto a = open<APresenter>();
    step();
    auto hidden = open<PopupPresenter>();
    step();
    // On the same layer the new popup hides the older one, which gives one open and one hidden
    // entry above a.
    auto top = open<Popup2Presenter>();
    step();
    ASSERT_EQ(hidden->State(), WindowState::Hidden);

    system->CloseWindow(a.get());
    EXPECT_EQ(a->State(), WindowState::Closed);
    EXPECT_EQ(top->State(), WindowState::Closed);
    EXPECT_EQ(hidden->State(), WindowState::Hidden);  // dropped, not closed
    EXPECT_TRUE(layer("Popup").empty());
    // Dropping an entry also forgets its open parameters, so the system no longer knows this
    // window although its state still reads Hidden.
    EXPECT_EQ(system->OpenParameters(hidden.get()), nullptr);
}

TEST_F(WindowsSystemTest, ClosingAWindowThatIsNotTheNewestChangesNothingOnItsLayer) {
    auto a = open<APresenter>();
    step();
    auto b = open<BPresenter>();
    step();
    auto popup = open<PopupPresenter>();
    step();

    // b lies on top of a, so a can't be closed now. The call still closes what is open on the
    // layers above.
    system->CloseWindow(a.get());
    EXPECT_EQ(a->State(), WindowState::Hidden);
    EXPECT_EQ(b->State(), WindowState::Opened);  // a higher layer's window leaves it open
    EXPECT_EQ(layer("Main"), (Main{a.get(), b.get()}));
    EXPECT_EQ(popup->State(), WindowState::Closed);
    EXPECT_TRUE(layer("Popup").empty());
}

TEST_F(WindowsSystemTest, TheDimmerFollowsTheLatestWindowThatAskedForIt) {
    // The second flag asks for the dimmer.
    auto a = open<APresenter>(false, true);
    ASSERT_TRUE(system->Blackout());
    EXPECT_TRUE(blackoutShown());
    EXPECT_EQ(blackoutLayer(), "Main");
    // First among its siblings, so the windows under the same parent come after it.
    EXPECT_EQ(system->Blackout()->gameObject().siblingIndex(), 0);
    step();
    auto popup = open<PopupPresenter>(false, true);
    EXPECT_EQ(blackoutLayer(), "Popup");
    step();

    system->CloseWindow(popup.get());
    EXPECT_EQ(blackoutLayer(), "Popup");  // until the closing batch's first command is done
    step();
    EXPECT_TRUE(blackoutShown());
    // a asked for the dimmer too and is still listed, so the dimmer goes back to its layer instead
    // of being hidden.
    EXPECT_EQ(blackoutLayer(), "Main");

    system->CloseWindow(a.get());
    step();
    EXPECT_FALSE(blackoutShown());
    // With no request left the dimmer is switched off and its layer name is reset.
    EXPECT_EQ(blackoutLayer(), "Default");
}

TEST_F(WindowsSystemTest, AClickOnTheCloseButtonAsksToCloseOnlyWhileOpened) {
    auto slow = open<SlowPresenter>();
    EXPECT_EQ(slow->State(), WindowState::Opening);
    // The window is still playing its 0.25 s opening, and a press in that time sends no message.
    closeButton(*slow)->press();
    EXPECT_EQ(closeMessages(), 0);

    // 0.3 s is enough to pass the end of the 0.25 s animation.
    runFor(0.3);
    ASSERT_EQ(slow->State(), WindowState::Opened);
    closeButton(*slow)->press();
    EXPECT_EQ(closeMessages(), 1);
    EXPECT_EQ(slow->State(), WindowState::Closing);  // the window system took the message
    // The state is now Closing, so a second press must not ask for another close; the count stays
    // at 1.
    closeButton(*slow)->press();
    EXPECT_EQ(closeMessages(), 1);
    runFor(0.3);
    EXPECT_EQ(slow->State(), WindowState::Closed);
}

TEST_F(WindowsSystemTest, APointerClickOnTheCloseButtonClosesTheWindow) {
    auto a = open<APresenter>();
    step();
    // The middle of the button's screen rectangle is aimed at, so the click has to find the button
    // by its place, unlike press(), which is called on it directly.
    const engine::RectF r = closeButton(*a)->rect().screenRect();
    const float x = r.x + r.width / 2, y = r.y + r.height / 2;
    auto& events = engine::ui::EventSystem::current();
    events.handle(engine::InputEvent::pointerDown(engine::kMousePointerId, x, y));
    events.handle(engine::InputEvent::pointerUp(engine::kMousePointerId, x, y));
    EXPECT_EQ(closeMessages(), 1);
    EXPECT_EQ(a->State(), WindowState::Closed);
    EXPECT_TRUE(layer("Main").empty());
}

TEST_F(WindowsSystemTest, AnAnimatedWindowReportsEachEndOnce) {
    int shown = 0, closed = 0;
    auto slow = open<SlowPresenter>();
    GameObject& object = *objectOf(*slow).lock();
    auto& view = *object.get<TestWindow>();
    // These handlers are added after the open call, yet in time: the first end comes 0.25 s later.
    view.ShowEndEvent().add([&] { ++shown; });
    view.CloseEndEvent().add([&] { ++closed; });

    // 0.2 s and then 0.1 s more put one check on each side of the 0.25 s end.
    runFor(0.2);
    EXPECT_EQ(slow->State(), WindowState::Opening);
    EXPECT_TRUE(system->HasRunningBatch());
    runFor(0.1);
    EXPECT_EQ(slow->State(), WindowState::Opened);
    EXPECT_FLOAT_EQ(object.transform().localScale().x, 1.f);
    // A further second at rest shows that the end is not reported again.
    runFor(1.0);
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(system->HasRunningBatch());

    // Hiding plays the closing animation, so it counts as the one close end. The return after b
    // closes plays the opening again and brings shown to 2.
    auto b = open<BPresenter>();
    EXPECT_EQ(slow->State(), WindowState::Hiding);
    runFor(0.3);
    EXPECT_EQ(slow->State(), WindowState::Hidden);
    EXPECT_TRUE(object.activeSelf());
    system->CloseWindow(b.get());
    runFor(0.3);
    EXPECT_EQ(slow->State(), WindowState::Opened);
    runFor(1.0);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(closed, 1);
}

TEST_F(WindowsSystemTest, AnUnknownLayerLogsTheExactTextAndQueuesNothing) {
    engine::LogCapture log;
    system->OpenWindow<NowherePresenter>();
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Couldn't find layer with name (Nowhere)"));
    EXPECT_EQ(log.lines(engine::LogLevel::Error),
              std::vector<std::string>{"[WindowsSystem] Couldn't find layer with name (Nowhere)"});
    // The window is on no layer list, so the presenter is reached through the static pointer that
    // its initialization set. That it is set shows that the presenter is made before the layer is
    // looked up.
    auto* nowhere = NowherePresenter::lastInitialized;
    ASSERT_NE(nowhere, nullptr);
    EXPECT_EQ(nowhere->State(), WindowState::None);
    EXPECT_FALSE(objectOf(*nowhere).lock()->activeSelf());
    // The parameters are kept even though the window was not queued, so the close below still
    // knows the window and fails on its layer.
    EXPECT_NE(system->OpenParameters(nowhere), nullptr);
    EXPECT_FALSE(system->HasRunningBatch());
    EXPECT_EQ(system->QueuedBatchCount(), 0u);

    // Cleared so that the next comparison holds the close's error alone.
    log.clear();
    system->CloseWindow(nowhere);
    EXPECT_EQ(log.lines(engine::LogLevel::Error),
              std::vector<std::string>{"[WindowsSystem] Couldn't find layer with name (Nowhere)"});
}

TEST_F(WindowsSystemTest, UnregisteredTypesDoNothingAndViewlessTemplatesHaveNoLayer) {
    engine::LogCapture log;
    // A type without a registration is passed over without a log line, and no object is made under
    // the root.
    system->OpenWindow<UnregisteredPresenter>();
    EXPECT_EQ(log.count(engine::LogLevel::Error) + log.count(engine::LogLevel::Warning), 0u);
    EXPECT_EQ(root()->gameObject().childCount(), 0u);

    system->OpenWindow<BarePresenter>();
    // The name in the message is empty although the type is registered on "Main": with no view in
    // the template, the presenter has no layer to report.
    EXPECT_EQ(log.lines(engine::LogLevel::Error),
              std::vector<std::string>{"[WindowsSystem] Couldn't find layer with name ()"});
    EXPECT_TRUE(layer("Main").empty());
}

TEST_F(WindowsSystemTest, WindowsOpenedInOneFrameStillLetTheQueueDrain) {
    // A is hidden by B before A's open command could see it opened.
    auto a = open<APresenter>(false, true);
    auto b = open<BPresenter>(false, true);
    // The first batch is running and the second waits, which makes one in the queue.
    EXPECT_EQ(system->QueuedBatchCount(), 1u);
    // One step for each of the two batches. If a's open command waited to see a opened, it would
    // wait for ever, because b has hidden it.
    step(2);
    EXPECT_EQ(system->QueuedBatchCount(), 0u);
    EXPECT_FALSE(system->HasRunningBatch());

    system->CloseWindow(b.get());
    step();
    system->CloseWindow(a.get());
    step(2);
    EXPECT_FALSE(blackoutShown());
    EXPECT_EQ(blackoutLayer(), "Default");
}

TEST_F(WindowsSystemTest, AWindowDestroyedMidTransitionNeverStallsTheQueue) {
    auto slow = open<SlowPresenter>();
    auto trace = slow->trace;
    // Destroyed while Opening, so the end of its animation will not be reported, and the running
    // batch has to finish without it.
    objectOf(*slow).lock()->destroy();
    step(2);
    // The presenter was disposed by the loss of its object; nobody called CloseWindow.
    EXPECT_EQ(trace->disposed, 1);
    EXPECT_FALSE(system->HasRunningBatch());

    // The dead entry stays listed; later windows still open, close and drain the queue.
    auto a = open<APresenter>();
    EXPECT_EQ(a->State(), WindowState::Opened);
    step();
    system->CloseWindow(a.get());
    EXPECT_EQ(a->State(), WindowState::Closed);
    step();
    EXPECT_FALSE(system->HasRunningBatch());
    EXPECT_EQ(system->QueuedBatchCount(), 0u);
}

TEST_F(WindowsSystemTest, ConfigLayersBecomeSortingLayersInOrder) {
    EXPECT_EQ(system->Layers(), (std::vector<std::string>{"Main", "Popup", "Modal"}));
    // Just the order is compared, so the numbers behind the layers may change as long as each
    // later layer sorts higher.
    const int main = engine::ui::SortingLayers::valueOf("Main");
    EXPECT_LT(engine::ui::SortingLayers::valueOf("Default"), main);
    EXPECT_LT(main, engine::ui::SortingLayers::valueOf("Popup"));
    EXPECT_LT(engine::ui::SortingLayers::valueOf("Popup"), engine::ui::SortingLayers::valueOf("Modal"));
}

TEST_F(WindowsSystemTest, AWindowHidesTheOneBelowAndClosingBringsItBackWithTheDimmerOnTheRightLayer) {
    auto a = open<APresenter>(false, true);
    step();
    // b does not ask for the dimmer; a's request stays on record while a is hidden.
    auto b = open<BPresenter>();
    EXPECT_EQ(a->State(), WindowState::Hidden);
    step();
    auto popup = open<PopupPresenter>(false, true);
    // A window on a higher layer leaves the lower one open, whereas b, on the same layer, hid a.
    EXPECT_EQ(b->State(), WindowState::Opened);
    EXPECT_EQ(blackoutLayer(), "Popup");
    step();

    system->CloseWindow(popup.get());
    step();
    // The dimmer falls back to a's request on "Main", although a is still hidden under b.
    EXPECT_EQ(blackoutLayer(), "Main");
    system->CloseWindow(b.get());
    // Closing b shows a again, and the dimmer stays on, as a's own request still holds.
    EXPECT_EQ(a->State(), WindowState::Opened);
    step();
    EXPECT_TRUE(blackoutShown());
    EXPECT_EQ(blackoutLayer(), "Main");
    system->CloseWindow(a.get());
    step();
    EXPECT_FALSE(blackoutShown());
    EXPECT_TRUE(layer("Main").empty() && layer("Popup").empty());
}

TEST_F(WindowsSystemTest, WithoutTheRootAndDimmerTemplatesWindowsStillOpen) {
    // Removes the rig's templates as well, so the window's own must be registered again. The
    // presenter registration is kept apart from them and still leads to the same path.
    engine::Templates::clear();
    engine::Templates::registerTemplate("Prefabs/Windows/Test/Window", [](GameObject& r) {
        r.add<engine::ui::Canvas>();
        r.add<TestWindow>().SetCloseButton(&GameObject::create("Close", &r).add<engine::ui::Button>());
    });
    engine::LogCapture log;
    auto a = open<APresenter>(false, true);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->State(), WindowState::Opened);
    // With no root to attach to, the window stands at the top of the scene.
    EXPECT_EQ(objectOf(*a).lock()->parent(), nullptr);
    // The open call asked for a dimmer, and the lack of one must not stop the open or the close
    // that follows.
    EXPECT_EQ(system->Blackout(), nullptr);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "'Prefabs/Windows/WindowsRoot'"));
    step();
    system->CloseWindow(a.get());
    step();
    EXPECT_FALSE(system->HasRunningBatch());
}
