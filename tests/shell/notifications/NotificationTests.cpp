/*
 * Tests how the board's notices reach the player through the shell. A bridge component puts itself
 * into the container as the board's notification service; toasts asked of it end in the HUD's
 * toast label, and confirmations in a shared modal dialog whose buttons decide whether the
 * callback runs. The "soon" badge sends its own message to the same toast line. The ticker works
 * alone: it queues messages and shows them as time passes, so its tests depend on how far step()
 * and runFor() have moved the clock.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/processors/IFieldNotificationService.h"
#include "core/di/DiContainer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UI.h"
#include "shell/hud/DrevikonHudController.h"
#include "shell/notifications/FeatureSoonBadge.h"
#include "shell/notifications/FieldNotificationBridge.h"
#include "shell/notifications/VeldaraBroadcastTicker.h"
#include "shell/windows/ConfirmationModalWindow.h"
#include "tests/shell/support/ShellTestServices.h"
#include "tests/support/EngineFixture.h"

namespace {

using Blendora::Game::Services::IFieldNotificationService;
using Blendora::SimpleDI::DiContainer;
using Drevikon::UI::DrevikonHudController;
using Drevikon::UI::FeatureSoonBadge;
using Drevikon::UI::FieldNotificationBridge;
using Drevikon::UI::VeldaraBroadcastTicker;
using Drevikon::UI::Windows::ConfirmationModalWindow;
using engine::ui::Label;

class Notifications : public testing_support::EngineFixture {
protected:
    // Made on first use and then shared, so the toast, the buttons and the tickers of one test
    // hang under the same canvas, and a test that needs only the bridge does not ask for one here.
    engine::GameObject& canvas() {
        if (!_canvas) _canvas = &engine::ui::createCanvas("Canvas");
        return *_canvas;
    }
    // A HUD with only its toast line.
    Label& hudToast() {
        auto& toast = engine::ui::createChild(canvas(), "Toast");
        // The toast objects must exist before the controller is added, because it receives the
        // parts in add(). The parts not set here keep their defaults.
        DrevikonHudController::Parts parts;
        parts.toastContainer = &toast;
        parts.toastText = &engine::ui::createChild(toast, "Text").add<Label>();
        engine::ui::createChild(canvas(), "Hud").add<DrevikonHudController>(parts);
        return *parts.toastText;
    }
    // Each call makes a new object with its own bridge, so calling it twice is how a test gets two
    // rivals.
    FieldNotificationBridge& bridge() { return engine::GameObject::create("Bridge").add<FieldNotificationBridge>(); }

private:
    engine::GameObject* _canvas = nullptr;
};

TEST_F(Notifications, BridgeIsTheBoardsHookAndTurnsToastsIntoHudToasts) {
    auto& toast = hudToast();
    auto& b = bridge();
    // Adding the component was enough to register it: no frame has been stepped yet.
    ASSERT_TRUE(DiContainer::Has<IFieldNotificationService>());
    DiContainer::Get<IFieldNotificationService>()->ShowToast("Board is full!");
    EXPECT_EQ(toast.text(), "Board is full!");
    EXPECT_EQ(FieldNotificationBridge::Instance(), &b);
}

TEST_F(Notifications, ASecondBridgeLeavesTheFirstBoundInsteadOfThrowing) {
    auto& first = bridge();
    // A pointer set inside the macro carries the second bridge out, since a reference could not be
    // assigned later.
    FieldNotificationBridge* second = nullptr;
    EXPECT_NO_THROW(second = &bridge());
    EXPECT_EQ(DiContainer::Get<IFieldNotificationService>(), &first);
    EXPECT_TRUE(first.IsBound());
    EXPECT_FALSE(second->IsBound());
}

TEST_F(Notifications, ADestroyedBridgeLeavesNoDeadHook) {
    auto& b = bridge();
    b.gameObject().destroy();
    // The container is asked only after a frame has passed, not straight after destroy().
    step();
    EXPECT_FALSE(DiContainer::Has<IFieldNotificationService>());
}

TEST_F(Notifications, AConfirmationWithoutADialogMakesOneAndWaitsForTheClick) {
    bridge();
    // Starting without a dialog proves that the one found below was made by the request.
    ASSERT_EQ(ConfirmationModalWindow::Instance(), nullptr);
    int sold = 0;
    DiContainer::Get<IFieldNotificationService>()->RequestConfirmation("Sell Item?", "Sell it?", "Sell", [&] { ++sold; });
    EXPECT_EQ(sold, 0);  // never at once
    auto* dialog = ConfirmationModalWindow::Instance();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsOpen());
    EXPECT_EQ(dialog->TitleText()->text(), "Sell Item?");
    EXPECT_EQ(dialog->ConfirmButtonText()->text(), "Sell");
    // The callback runs within press() itself: the count is read with no step between.
    dialog->ConfirmButton()->press();
    EXPECT_EQ(sold, 1);
    EXPECT_FALSE(dialog->IsOpen());
}

TEST_F(Notifications, ADeclinedOrDismissedConfirmationNeverRuns) {
    bridge();
    int sold = 0;
    auto* hook = DiContainer::Get<IFieldNotificationService>();
    hook->RequestConfirmation("Sell Item?", "Sell it?", "Sell", [&] { ++sold; });
    auto* dialog = ConfirmationModalWindow::Instance();
    ASSERT_NE(dialog, nullptr);
    dialog->CancelButton()->press();
    // Both requests count into the same variable. The first is cancelled by its button, the second
    // closed as the topmost modal, so a zero at the end covers both ways out.
    hook->RequestConfirmation("Sell Item?", "Sell it?", "Sell", [&] { ++sold; });
    EXPECT_EQ(ConfirmationModalWindow::Instance(), dialog);  // made once, then reused
    EXPECT_TRUE(Drevikon::UI::BaseModalWindow::CloseTopmostModal());
    dialog->ConfirmButton()->press();  // the dismissed request's pair is not run by a later click
    EXPECT_EQ(sold, 0);
}

TEST_F(Notifications, BadgeIsBuiltOnceWithItsToast) {
    auto& toast = hudToast();
    auto& button = engine::ui::createChild(canvas(), "Market");
    button.add<engine::ui::Image>();
    auto& click = button.add<engine::ui::Button>();
    int own = 0;
    click.onClick().addListener([&] { ++own; });
    // The button already has a listener of its own, which must survive the badge. The empty
    // message makes the badge fall back to its default toast.
    auto* badge = FeatureSoonBadge::Attach(&button, "");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->ToastMessage(), FeatureSoonBadge::DefaultToast);
    ASSERT_NE(badge->Badge(), nullptr);
    EXPECT_EQ(badge->Badge()->name(), "Badge_SOON");
    // The badge must be the last child: with three children, for example, its index has to be 2.
    EXPECT_EQ(badge->Badge()->siblingIndex(), static_cast<int>(button.childCount()) - 1);
    EXPECT_EQ(badge->Badge()->find("Text")->get<Label>()->text(), "SOON");
    // Attached again: the same badge, its text kept.
    EXPECT_EQ(FeatureSoonBadge::Attach(&button, "Other text"), badge);
    EXPECT_EQ(badge->ToastMessage(), FeatureSoonBadge::DefaultToast);
    click.press();
    // One press reaches both listeners: the button's own count goes to 1 and the badge's toast is
    // shown.
    EXPECT_EQ(own, 1);
    EXPECT_EQ(toast.text(), FeatureSoonBadge::DefaultToast);
    EXPECT_EQ(FeatureSoonBadge::Attach(nullptr, "x"), nullptr);
}

TEST_F(Notifications, BadgeTakesAnExistingChildInsteadOfASecond) {
    auto& button = engine::ui::createChild(canvas(), "Market");
    engine::ui::createChild(button, "Badge_SOON");
    auto* badge = FeatureSoonBadge::Attach(&button, "Market: Coming Soon!");
    // The child made by hand is found by its name and adopted, so the count stays at 1 while the
    // message is still taken from the call.
    EXPECT_EQ(button.childCount(), 1u);
    EXPECT_EQ(badge->ToastMessage(), "Market: Coming Soon!");
}

class Ticker : public Notifications {
protected:
    // Builds a ticker line with its optional demo messages. The line is switched off while the
    // parts and the demo list are set and switched on last, so the ticker first becomes active
    // with its whole setup in place.
    VeldaraBroadcastTicker& make(std::vector<std::string> demo = {}) {
        auto& line = engine::ui::createChild(canvas(), "Ticker");
        line.setActive(false);
        group = &line.add<engine::ui::CanvasGroup>();
        text = &engine::ui::createChild(line, "Text").add<Label>();
        // The two middle parts are left null, so these tests also show that the ticker runs with
        // just a group and a label.
        auto& ticker = line.add<VeldaraBroadcastTicker>(VeldaraBroadcastTicker::Parts{group, nullptr, nullptr, text});
        ticker.SetDemoMessages(std::move(demo));
        line.setActive(true);
        return ticker;
    }
    engine::ui::CanvasGroup* group = nullptr;
    Label* text = nullptr;
};

TEST_F(Ticker, ShowsQueuedMessagesOneAfterTheOtherAndIgnoresBlanks) {
    auto& ticker = make();
    EXPECT_EQ(group->alpha(), 0.f);
    EXPECT_FALSE(group->blocksRaycasts());
    ticker.BroadcastMessage("   ");
    ticker.BroadcastMessage("");
    // Blank text is refused on entry, so it never takes a turn in the queue.
    EXPECT_EQ(ticker.QueuedCount(), 0u);
    ticker.BroadcastMessage("one");
    ticker.BroadcastMessage("two");
    step();
    EXPECT_EQ(text->text(), "one");
    runFor(0.5);
    EXPECT_EQ(group->alpha(), 1.f);
    // One message takes 0.4 + 5 + 0.4 = 5.8 s. With the 0.5 s above about 5.9 s have passed, just
    // enough for the second message to have replaced the first.
    runFor(5.4);  // 0.4 in, 5 held, 0.4 out
    EXPECT_EQ(text->text(), "two");
}

TEST_F(Ticker, DemoMessagesAreReadFromTheLocalisation) {
    shell_tests::TableLocalization localization;
    localization.tables["es"] = {{"TICKER_DEMO_A", "¡Hola!"}, {"TICKER_DEMO_B", "Adiós"}};
    // Set directly and not through SetLanguage, so no change is counted and no message is fired;
    // the ticker finds Spanish already chosen when it starts.
    localization.current = "es";
    DiContainer::RegisterInstance<Blendora::Core::Services::ILocalizationService>(localization);
    make({"TICKER_DEMO_A", "TICKER_DEMO_B"});
    // The checks close in on the 4 s delay from both sides: nothing at 3.9 s, the first message by
    // 4.2 s.
    runFor(3.9);
    EXPECT_EQ(text->text(), "");
    runFor(0.3);  // the first at 4 s
    EXPECT_EQ(text->text(), "¡Hola!");
    runFor(25.0);
    EXPECT_EQ(text->text(), "Adiós");
}

TEST_F(Ticker, TheShippedDemoListNamesLocalisationKeys) {
    // rfind with position 0 can match only at the start, so this tests for a prefix; the key is
    // printed when it fails.
    for (const auto& key : VeldaraBroadcastTicker::DefaultDemoMessages())
        EXPECT_EQ(key.rfind("TICKER_DEMO_", 0), 0u) << key;
    EXPECT_EQ(VeldaraBroadcastTicker::DefaultDemoMessages().size(), 5u);
}

TEST_F(Ticker, WithoutDemoMessagesItStaysSilent) {
    auto& ticker = make();
    // Far beyond the 4 s at which a first demo message would have come up.
    runFor(30.0);
    EXPECT_FALSE(ticker.IsShowing());
    EXPECT_EQ(text->text(), "");
}

TEST_F(Ticker, ASecondTickerRemovesItself) {
    make();
    // The first ticker is already in place, so this one is the surplus. Only a handle is kept, as
    // it can still be asked after the component has gone.
    auto second = engine::ui::createChild(canvas(), "Second")
                      .add<VeldaraBroadcastTicker>(VeldaraBroadcastTicker::Parts{})
                      .handleAs<VeldaraBroadcastTicker>();
    step();
    // Checked through a handle: the removed copy's memory is gone by now.
    EXPECT_FALSE(second.lock());
}

}  // namespace
