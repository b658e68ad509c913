/*
 * Checks modal windows on a live canvas: which ones are open, the order in which the back key
 * closes them, and what a confirmation dialog does with its callbacks. The windows share one
 * static list in BaseModalWindow, so a test opens windows, reads the list through openIds() and
 * shortens it through CloseTopmostModal(). The dialog tests reuse the same fixture and canvas and
 * drive the window by pressing its buttons. Where references are handed to a window, its object
 * stays inactive until they are set, and after destroy() a step() comes before anything is
 * checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UI.h"
#include "shell/windows/BaseModalWindow.h"
#include "shell/windows/ConfirmationModalWindow.h"
#include "tests/support/EngineFixture.h"

namespace {

using Drevikon::UI::BaseModalWindow;
using Drevikon::UI::Windows::ConfirmationModalWindow;

// Counts the virtual hooks apart from the OnClosed event, so a test can check that both fire the
// same number of times.
class CountingWindow final : public BaseModalWindow {
public:
    int opened = 0, closed = 0;

protected:
    void OnWindowOpened() override { ++opened; }
    void OnWindowClosed() override { ++closed; }
};

class ModalWindows : public testing_support::EngineFixture {
protected:
    // The given name becomes the object's name, which WindowId() falls back to, so openIds() can
    // be compared with the names passed here.
    CountingWindow& window(const std::string& name) {
        auto& object = engine::ui::createChild(canvas(), name);
        object.add<engine::ui::CanvasGroup>();
        return object.add<CountingWindow>();
    }
    // Made on first use and then reused, so all windows of one test are siblings under a single
    // canvas.
    engine::GameObject& canvas() {
        if (!_canvas) _canvas = &engine::ui::createCanvas("Canvas");
        return *_canvas;
    }
    // Keeps the list's own order, earliest opened first, so the last id is the one the back key
    // closes next.
    static std::vector<std::string> openIds() {
        std::vector<std::string> ids;
        for (auto* w : BaseModalWindow::OpenModals()) ids.push_back(w->WindowId());
        return ids;
    }

private:
    engine::GameObject* _canvas = nullptr;
};

TEST_F(ModalWindows, BackKeyClosesTheTopmostInOrderThenReportsNothingLeft) {
    // With nothing open the call must report false, which also shows that the static list starts
    // empty for this test.
    EXPECT_FALSE(BaseModalWindow::CloseTopmostModal());
    auto& a = window("A");
    auto& b = window("B");
    a.Open();
    b.Open();
    EXPECT_EQ(openIds(), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(BaseModalWindow::CloseTopmostModal());
    EXPECT_FALSE(b.IsOpen());
    EXPECT_FALSE(b.gameObject().activeSelf());
    EXPECT_TRUE(a.IsOpen());
    EXPECT_TRUE(BaseModalWindow::CloseTopmostModal());
    EXPECT_FALSE(a.IsOpen());
    EXPECT_FALSE(BaseModalWindow::CloseTopmostModal());
}

TEST_F(ModalWindows, ReopeningKeepsTheEarlierPlaceSoTheOtherClosesFirst) {
    auto& a = window("A");
    auto& b = window("B");
    a.Open();
    b.Open();
    // A is already in the list, so this call runs its hook a second time but does not move it
    // behind B. The back key therefore still takes B first.
    a.Open();
    EXPECT_EQ(openIds(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(a.opened, 2);  // an open window opened again refreshes
    BaseModalWindow::CloseTopmostModal();
    EXPECT_FALSE(b.IsOpen());
    EXPECT_TRUE(a.IsOpen());
}

TEST_F(ModalWindows, ClosingTwiceRaisesClosedOnce) {
    auto& a = window("A");
    int closedEvents = 0;
    // The lambda counts the event while a.closed counts the hook. Two Close() calls after one
    // Open() must leave both at 1.
    a.OnClosed.add([&](BaseModalWindow&) { ++closedEvents; });
    a.Open();
    a.Close();
    a.Close();  // the back key after the close button, say
    EXPECT_EQ(closedEvents, 1);
    EXPECT_EQ(a.closed, 1);
    EXPECT_FALSE(a.gameObject().activeSelf());
    // A fresh opening makes the event due again, so the total goes from 1 to 2 and not further.
    a.Open();
    a.Close();
    EXPECT_EQ(closedEvents, 2);
}

TEST_F(ModalWindows, CloseOfAWindowNeverOpenedHidesItWithoutAClosedEvent) {
    auto& a = window("A");
    // There is no opening to end here, so the object is hidden and its alpha drops to 0, but the
    // closed hook stays silent.
    a.Close();
    EXPECT_FALSE(a.gameObject().activeSelf());
    EXPECT_EQ(a.CanvasGroup()->alpha(), 0.f);
    EXPECT_EQ(a.closed, 0);
}

TEST_F(ModalWindows, OpenShowsAndGatesThroughTheCanvasGroup) {
    auto& a = window("A");
    // Closing first puts the group at alpha 0, so the checks below see values that Open() has set
    // and not ones the group merely started with.
    a.Close();
    a.Open();
    auto* group = a.CanvasGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->alpha(), 1.f);
    EXPECT_TRUE(group->interactable());
    EXPECT_TRUE(group->blocksRaycasts());
    a.Close();
    EXPECT_FALSE(group->interactable());
    EXPECT_FALSE(group->blocksRaycasts());
}

TEST_F(ModalWindows, AWindowDestroyedWhileOpenLeavesTheList) {
    auto& a = window("A");
    auto& b = window("B");
    a.Open();
    b.Open();
    b.gameObject().destroy();
    // The list is read only after a frame has passed, once the destruction has been carried out. B
    // leaves without Close(), and A becomes the topmost.
    step();
    EXPECT_EQ(openIds(), (std::vector<std::string>{"A"}));
    EXPECT_TRUE(BaseModalWindow::CloseTopmostModal());
    EXPECT_FALSE(a.IsOpen());
}

TEST_F(ModalWindows, IdFallsBackToTheObjectName) {
    auto& a = window("Named");
    EXPECT_EQ(a.WindowId(), "Named");
    a.SetWindowId("materials");
    EXPECT_EQ(a.WindowId(), "materials");
}

TEST_F(ModalWindows, CloseAndBackdropButtonsClose) {
    auto& object = engine::ui::createChild(canvas(), "W");
    object.setActive(false);  // references go in before the window wakes
    auto& close = engine::ui::createChild(object, "Close").add<engine::ui::Button>();
    auto& backdrop = engine::ui::createChild(object, "Backdrop").add<engine::ui::Button>();
    auto& w = object.add<CountingWindow>();
    w.SetCloseButton(&close);
    w.SetBackdropButton(&backdrop);
    // Waking the object comes after both setters, so the window already knows its buttons when it
    // becomes active.
    object.setActive(true);
    w.Open();
    close.press();
    EXPECT_FALSE(w.IsOpen());
    w.Open();
    backdrop.press();
    EXPECT_FALSE(w.IsOpen());
    // Two openings, one ended by each button, give exactly two closed calls.
    EXPECT_EQ(w.closed, 2);
}

// The dialog with its labels and buttons, as a scene would hold it.
struct Dialog {
    // These pointers only borrow: the scene objects own the components, so none may be used after
    // the dialog's object has been destroyed.
    ConfirmationModalWindow* window = nullptr;
    engine::ui::Label* title = nullptr;
    engine::ui::Label* message = nullptr;
    engine::ui::Label* confirmLabel = nullptr;
    engine::ui::Button* confirm = nullptr;
    engine::ui::Button* cancel = nullptr;
};

class ConfirmationDialog : public ModalWindows {
protected:
    // Builds the labels and buttons first, because Parts takes pointers to components that must
    // already exist. The window is added last, and only then is the whole object woken, so it
    // never wakes with a part missing.
    Dialog make() {
        Dialog d;
        auto& object = engine::ui::createChild(canvas(), "Confirmation");
        object.setActive(false);
        d.title = &engine::ui::createChild(object, "Title").add<engine::ui::Label>();
        d.message = &engine::ui::createChild(object, "Message").add<engine::ui::Label>();
        d.confirm = &engine::ui::createChild(object, "Confirm").add<engine::ui::Button>();
        d.confirmLabel = &engine::ui::createChild(d.confirm->gameObject(), "Caption").add<engine::ui::Label>();
        d.cancel = &engine::ui::createChild(object, "Cancel").add<engine::ui::Button>();
        d.window = &object.add<ConfirmationModalWindow>(
            ConfirmationModalWindow::Parts{d.title, d.message, d.confirmLabel, d.confirm, d.cancel});
        object.setActive(true);
        return d;
    }
};

TEST_F(ConfirmationDialog, FillsTheTextsAndTheDefaultConfirmLabel) {
    auto d = make();
    EXPECT_EQ(ConfirmationModalWindow::Instance(), d.window);
    struct Case {
        std::string label, shown;
    };
    // Both cases run on the same dialog without closing it, so the second one also replaces the
    // texts of a window already open. An empty label shows as "Confirm", while "Sell" passes
    // through unchanged.
    for (const Case& c : {Case{"", "Confirm"}, Case{"Sell", "Sell"}}) {
        d.window->ShowConfirmation("Sell Item?", "Sure?", c.label, [] {});
        EXPECT_EQ(d.confirmLabel->text(), c.shown);
    }
    EXPECT_EQ(d.title->text(), "Sell Item?");
    EXPECT_EQ(d.message->text(), "Sure?");
    EXPECT_TRUE(d.window->IsOpen());
}

TEST_F(ConfirmationDialog, OnlyTheClickedButtonsCallbackRunsAfterTheDialogClosed) {
    auto d = make();
    std::vector<std::string> calls;
    // Starts as true so that the check below fails if the callback never runs, as well as if it
    // runs while the dialog is still open.
    bool openWhenCalled = true;
    d.window->ShowConfirmation("T", "M", "OK", [&] {
        calls.push_back("confirm");
        openWhenCalled = d.window->IsOpen();
    }, [&] { calls.push_back("cancel"); });
    d.confirm->press();
    EXPECT_EQ(calls, (std::vector<std::string>{"confirm"}));
    EXPECT_FALSE(openWhenCalled);
    d.confirm->press();  // the pair was cleared by the click
    EXPECT_EQ(calls.size(), 1u);

    // The vector still holds the "confirm" of the first click, so a correct cancel gives two
    // entries in that order.
    d.window->ShowConfirmation("T", "M", "OK", [&] { calls.push_back("confirm"); }, [&] { calls.push_back("cancel"); });
    d.cancel->press();
    EXPECT_EQ(calls, (std::vector<std::string>{"confirm", "cancel"}));
}

TEST_F(ConfirmationDialog, ASecondRequestDropsTheFirstPairUncalled) {
    auto d = make();
    int first = 0, second = 0;
    // Both callbacks raise the same counter, so it stays 0 only if neither of the replaced pair is
    // called.
    d.window->ShowConfirmation("A", "a", "", [&] { ++first; }, [&] { ++first; });
    d.window->ShowConfirmation("B", "b", "", [&] { ++second; });
    d.confirm->press();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(ConfirmationDialog, ClosingByTheBackKeyCallsNeither) {
    auto d = make();
    int calls = 0;
    d.window->ShowConfirmation("A", "a", "", [&] { ++calls; }, [&] { ++calls; });
    EXPECT_TRUE(BaseModalWindow::CloseTopmostModal());
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(d.window->IsOpen());
}

TEST_F(ConfirmationDialog, ConfirmWithoutACallbackOnlyCloses) {
    auto d = make();
    d.window->ShowConfirmation("A", "a", "", nullptr);
    d.confirm->press();
    EXPECT_FALSE(d.window->IsOpen());
}

TEST_F(ConfirmationDialog, ACallbackMayAskAgain) {
    auto d = make();
    // The inner request is made while the first click is still being handled. The dialog must have
    // closed and let go of the old pair before calling out, or the end of that handling would
    // close or wipe the second question.
    d.window->ShowConfirmation("First", "a", "", [&] { d.window->ShowConfirmation("Second", "b", "", nullptr); });
    d.confirm->press();
    EXPECT_TRUE(d.window->IsOpen());
    EXPECT_EQ(d.title->text(), "Second");
}

TEST_F(ConfirmationDialog, InstanceGoesWithItsWindow) {
    auto d = make();
    d.window->gameObject().destroy();
    step();
    // Instance() must turn null with the window, so that a caller can test it and not be handed a
    // dangling pointer.
    EXPECT_EQ(ConfirmationModalWindow::Instance(), nullptr);
}

}  // namespace
