// The universal tooltip: placing and clamping the box, hover and click on the desktop, taps
// on a phone, the long press of action buttons and the real-time auto hide.
#include <gtest/gtest.h>

#include "engine/platform/Device.h"
#include "engine/platform/InputEvents.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/UI.h"
#include "shell/layout/UniversalTooltipSystem.h"
#include "shell/layout/UniversalTooltipTrigger.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace Drevikon::UI;
using engine::ui::RectTransform;

// Checks where the shared tooltip box is placed and which pointer events open and close it. The
// fixture builds one box with a title and a description, and control() adds targets that carry a
// trigger. A test either calls ShowTooltip on a trigger, to look at placement, or sends raw
// pointer events through the event system, to look at hover, taps and long presses. The triggers
// share the one box, so showing a second control takes it away from the first. The box must be
// wired while inactive and then activated once, which makes it the current instance and leaves it
// hidden.
class Tooltip : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::ui::UISystem::setScreenSize({1080, 1920});  // one pixel per canvas unit
        canvas = &engine::ui::createCanvas("Canvas");
        boxObject = &engine::ui::createChild(*canvas, "TooltipBox");
        boxObject->get<RectTransform>()->anchor({0.5f, 0.5f}).size(300, 120);
        // The box takes no pointer hits, so it cannot come between the pointer and a control
        // underneath it.
        boxObject->add<engine::ui::Image>(engine::ui::Color::white()).setRaycastTarget(false);
        title = &engine::ui::createChild(*boxObject, "Title").add<engine::ui::Label>("");
        description = &engine::ui::createChild(*boxObject, "Description").add<engine::ui::Label>("");
        boxObject->setActive(false);
        box = &boxObject->add<UniversalTooltipSystem>();
        box->titleText = title->handleAs<engine::ui::Label>();
        box->descriptionText = description->handleAs<engine::ui::Label>();
        boxObject->setActive(true);  // wakes, then hides itself
    }
    // A control at a screen point (pixels, y down), with a trigger.
    UniversalTooltipTrigger& control(const char* name, glm::vec2 centre, bool action = false) {
        auto& object = engine::ui::createChild(*canvas, name);
        // Anchored to the canvas's top left corner, where anchored y runs up, so the centre's y is
        // negated. Each control is 100 x 100 and reaches 50 to every side of its centre.
        object.get<RectTransform>()->setAnchors({0, 1}, {0, 1}).setPivot({0.5f, 0.5f}).setSizeDelta({100, 100});
        object.get<RectTransform>()->setAnchoredPosition({centre.x, -centre.y});
        // Gives the control a graphic that the pointer can hit.
        object.add<engine::ui::Image>(engine::ui::Color::white());
        return object.add<UniversalTooltipTrigger>(std::string(name), "What it does", action);
    }
    static void send(const engine::InputEvent& e) { engine::ui::EventSystem::current().handle(e); }
    // Press and release fall in different frames. There is no step after the release, so tests see
    // what the release event itself did.
    void click(glm::vec2 p) {
        send(engine::InputEvent::pointerDown(0, p.x, p.y));
        step();
        send(engine::InputEvent::pointerUp(0, p.x, p.y));
    }
    bool shown() const { return boxObject->activeSelf(); }
    engine::RectF boxRect() const { return boxObject->get<RectTransform>()->screenRect(); }

    engine::GameObject* canvas = nullptr;
    engine::GameObject* boxObject = nullptr;
    UniversalTooltipSystem* box = nullptr;
    engine::ui::Label* title = nullptr;
    engine::ui::Label* description = nullptr;
};

TEST_F(Tooltip, StartsHiddenAndIsTheInstance) {
    EXPECT_EQ(UniversalTooltipSystem::Instance(), box);
    EXPECT_FALSE(shown());
}

// A zero offset names no side, so the box is centred on the control. At 300 wide it would run from
// 850 to 1150 on a 1080 wide screen, and it is pulled left until its right edge is at 1064.
TEST_F(Tooltip, ABoxThatWouldLeaveTheRightEdgeIsPulledInsideTheMargin) {
    auto& trigger = control("Gold", {1000, 600});
    trigger.SetOffset({0, 0});
    trigger.ShowTooltip();
    ASSERT_TRUE(shown());
    EXPECT_FLOAT_EQ(boxRect().right(), 1080 - 16);
    EXPECT_FLOAT_EQ(boxRect().y + boxRect().height / 2, 600) << "no vertical correction needed";
}

// Offsets have y running up, unlike screen points, so -60 means below and 90 means above.
TEST_F(Tooltip, ACornerClampsBothWays) {
    auto& trigger = control("Corner", {40, 30});
    trigger.ShowTooltip();  // offset (0, -60): below the control
    EXPECT_FLOAT_EQ(boxRect().x, 16);
    EXPECT_GE(boxRect().y, 16);
    auto& top = control("Top", {540, 10});
    top.SetOffset({0, 90});
    top.ShowTooltip();
    // No room above inside the margin: the box goes below the control rather than over it.
    EXPECT_GE(boxRect().y, 16) << "kept 16 below the top";
    // The control's lower edge is at 10 + 50 = 60, and the box starts 8 under it.
    EXPECT_FLOAT_EQ(boxRect().y, 60 + 8);
}

// A box never covers the control it explains: where the screen's edge leaves no room on the
// offset's side, it stands on another side of the control, still inside the margin.
TEST_F(Tooltip, ABoxWithNoRoomOnItsSideStandsBesideTheControlNotOverIt) {
    struct Case {
        const char* name;
        glm::vec2 centre, offset;
    } cases[] = {
        {"RailTabAtTheLeftEdge", {60, 900}, {-90, 0}},
        {"RailTabAtTheRightEdge", {1030, 900}, {90, 0}},
        {"TabAtTheFoot", {540, 1880}, {0, -90}},
        {"BadgeAtTheTop", {60, 40}, {0, 90}},
        {"RailTab", {1020, 900}, {-90, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& trigger = control(c.name, c.centre);
        trigger.SetOffset(c.offset);
        trigger.ShowTooltip();
        ASSERT_TRUE(shown());
        const engine::RectF b = boxRect(), a = trigger.gameObject().get<RectTransform>()->screenRect();
        // The rectangles overlap only if they do so on both axes. The comparisons are strict, so a
        // box that just touches its control does not cover it.
        const bool covers = b.x < a.right() && b.right() > a.x && b.y < a.bottom() && b.bottom() > a.y;
        EXPECT_FALSE(covers) << "box (" << b.x << ", " << b.y << ") over its control";
        // The 0.01 absorbs float rounding at the margins.
        EXPECT_GE(b.x, 16 - 0.01f);
        EXPECT_LE(b.right(), 1080 - 16 + 0.01f);
        EXPECT_GE(b.y, 16 - 0.01f);
        EXPECT_LE(b.bottom(), 1920 - 16 + 0.01f);
        // Hidden between cases, so the next shown() check depends on the next trigger and not on a
        // box left open.
        box->Hide();
    }
}

// The pointer stays on the control through both clicks, so no new hover begins and the first
// click's hiding holds. The last move goes to a point outside the control's 250 to 350 span, which
// ends the hover.
TEST_F(Tooltip, OnTheDesktopHoverShowsClickTogglesAndLeavingHides) {
    control("Gems", {300, 900});
    send(engine::InputEvent::pointerMove(0, 300, 900));
    EXPECT_TRUE(shown());
    click({300, 900});
    EXPECT_FALSE(shown()) << "the click toggles it off";
    click({300, 900});
    EXPECT_TRUE(shown());
    send(engine::InputEvent::pointerMove(0, 800, 1500));
    EXPECT_FALSE(shown());
}

// IsShowingAnchor tells which control owns the box, which shown() cannot. One tap on B moves the
// box there without closing it first, and a second tap on B closes it.
TEST_F(Tooltip, OnAPhoneTapsToggleAndAnotherControlTakesTheBox) {
    engine::Device::setMobilePlatform(true);
    auto& a = control("A", {300, 900});
    auto& b = control("B", {700, 900});
    send(engine::InputEvent::pointerMove(0, 300, 900));
    EXPECT_FALSE(shown()) << "no hover on a phone";
    click({300, 900});
    EXPECT_TRUE(box->IsShowingAnchor(&a.rect()));
    click({700, 900});
    EXPECT_TRUE(box->IsShowingAnchor(&b.rect()));
    click({700, 900});
    EXPECT_FALSE(shown());
}

// The two presses lie on either side of the 0.35 s limit: 0.3 s shows nothing, and 0.4 s shows the
// box while the finger is still down. The release both hides the box and clears the long-press
// flag, with no frame needed in between.
TEST_F(Tooltip, AnActionButtonShowsOnlyAfterAHoldOf035Seconds) {
    engine::Device::setMobilePlatform(true);
    auto& action = control("Sell", {500, 900}, true);
    send(engine::InputEvent::pointerDown(0, 500, 900));
    runFor(0.3);
    send(engine::InputEvent::pointerUp(0, 500, 900));
    step();
    EXPECT_FALSE(shown()) << "a 0.3 s press is the button's own click";
    send(engine::InputEvent::pointerDown(0, 500, 900));
    runFor(0.4);
    EXPECT_TRUE(shown());
    EXPECT_TRUE(action.IsLongPressed());
    send(engine::InputEvent::pointerUp(0, 500, 900));
    EXPECT_FALSE(shown()) << "hidden on release";
    EXPECT_FALSE(action.IsLongPressed());
}

// An action button still explains itself under a resting mouse, but pressing it has to put the box
// away, and the release must not bring it back even though the mouse is still over the button.
TEST_F(Tooltip, ATapOnAnActionButtonLeavesNoHoverTooltipBehind) {
    auto& tab = control("Shop", {500, 900}, true);
    send(engine::InputEvent::pointerMove(engine::kMousePointerId, 500, 900));
    ASSERT_TRUE(box->IsShowingAnchor(&tab.rect())) << "a mouse over it explains it";
    send(engine::InputEvent::pointerDown(engine::kMousePointerId, 500, 900));
    step();
    send(engine::InputEvent::pointerUp(engine::kMousePointerId, 500, 900));
    step();
    EXPECT_FALSE(shown()) << "the click's action shows, not the hover's box over it";
    // A finger enters only what it presses: its tap shows nothing either.
    auto& other = control("Board", {200, 900}, true);
    auto down = engine::InputEvent::pointerDown(0, 200, 900);
    // The flag on the event marks it as a finger. This test does not switch to the mobile
    // platform, so the event alone has to prevent the hover.
    down.touch = true;
    send(down);
    step();
    EXPECT_FALSE(box->IsShowingAnchor(&other.rect())) << "a touch is no hover";
    auto up = engine::InputEvent::pointerUp(0, 200, 900);
    up.touch = true;
    send(up);
    step();
    EXPECT_FALSE(shown());
}

TEST_F(Tooltip, HidesAfterFiveSecondsOfRealTimeEvenWithTheGamePaused) {
    // With a time scale of 0 the game clock stands still, so the box can close only by real time.
    // It is still open after 4.9 s and gone after 5.1 s.
    engine::Time::setTimeScale(0);
    control("Energy", {500, 900}).ShowTooltip();
    runFor(4.9);
    EXPECT_TRUE(shown());
    runFor(0.2);
    EXPECT_FALSE(shown());
    // The time scale is global, so it is set back to normal for whatever runs next.
    engine::Time::setTimeScale(1);
}

// An empty text switches off its own label object. The second call comes while the box is open, so
// showing a trigger with no text at all must close the box and not leave the old words standing.
TEST_F(Tooltip, AnEmptyTitleShowsOnlyTheBodyAndNoTextHides) {
    auto& trigger = control("Level", {500, 900});
    trigger.SetContent("", "Your level");
    trigger.ShowTooltip();
    EXPECT_TRUE(shown());
    EXPECT_FALSE(title->gameObject().activeSelf());
    EXPECT_TRUE(description->gameObject().activeSelf());
    EXPECT_EQ(description->text(), "Your level");
    trigger.SetContent("", "");
    trigger.ShowTooltip();
    EXPECT_FALSE(shown());
}

TEST_F(Tooltip, ASecondBoxDestroysItself) {
    auto& other = engine::ui::createChild(*canvas, "Another");
    other.add<UniversalTooltipSystem>();
    // The handle is taken before the step because the object is gone afterwards and the reference
    // could no longer be used. A handle can still be asked whether its object is alive.
    const engine::Handle<engine::GameObject> second = other.handle();
    step();
    EXPECT_EQ(UniversalTooltipSystem::Instance(), box);
    EXPECT_FALSE(second.alive());
}

}  // namespace

namespace {

// The offset cannot simply be added to the control's centre: a 120 high box centred 60 below a
// control at 900 would span 900 to 1020 and cover the control's lower half, which ends at 950. The
// box has to clear the control's edge on the side that the offset points to.
TEST_F(Tooltip, TheBoxStandsBesideItsControlNeverOverIt) {
    const struct {
        const char* what;
        glm::vec2 centre, offset;
    } cases[] = {{"a rail tab, tooltip to the left", {1010, 900}, {-90, 0}},
                 {"a bottom tab, tooltip above", {540, 1850}, {0, 90}},
                 {"below the control", {540, 900}, {0, -60}},
                 {"to the right", {100, 900}, {90, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& trigger = control(c.what, c.centre);
        trigger.SetOffset(c.offset);
        trigger.ShowTooltip();
        ASSERT_TRUE(shown());
        const engine::RectF b = boxRect();
        const engine::RectF a = trigger.gameObject().get<RectTransform>()->screenRect();
        // One separated axis is enough for the two to be apart, and touching edges are allowed.
        const bool apart = b.right() <= a.x || a.right() <= b.x || b.bottom() <= a.y || a.bottom() <= b.y;
        EXPECT_TRUE(apart) << "box (" << b.x << ", " << b.y << ", " << b.width << " x " << b.height << ") over its control";
        // Removed at once and not at the end of a frame, since the loop runs no frames and the
        // next case should find the canvas without this control.
        trigger.gameObject().destroyImmediate();
    }
}

}  // namespace
