/*
 * Feeds made-up mouse and wheel events into the event system and checks which object reacts, in
 * what order and with what numbers. The fixture gives a 1000 x 1000 screen and a clock moved by
 * hand; tests build canvases and boxes on it, send events, then look at click counters, a shared
 * event log or the scroll position. Hit tests follow the draw order, so much of the checking is
 * about what lies on top: sorting layer first, then sorting order, then place in the hierarchy.
 * Scroll inertia and spring-back need frame() as well, since they move with time and not with
 * events.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/log/Log.h"
#include "engine/ui/Mask.h"
#include "engine/ui/SortingLayers.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/layout/VerticalLayoutGroup.h"
#include "engine/ui/layout/ContentSizeFitter.h"
#include "engine/ui/layout/LayoutElement.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/ScrollRect.h"
#include "tests/support/Globals.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Writes down every pointer event it gets, with the drag deltas.
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler,
                 public IDropHandler {
public:
    // Keeps a reference to the log, so the log has to outlive the component. Recorders that share
    // one log show the order of events across objects, which separate logs could not.
    Recorder(std::vector<std::string>& log, std::string id) : _log(log), _id(std::move(id)) {}
    void onPointerDown(PointerEventData&) override { note("down"); }
    void onPointerUp(PointerEventData&) override { note("up"); }
    void onPointerClick(PointerEventData&) override { note("click"); }
    void onPointerEnter(PointerEventData&) override { note("enter"); }
    void onPointerExit(PointerEventData&) override { note("exit"); }
    // Begin and end write the position while a drag writes the step since the last move, so a test
    // can check both where a drag started and that no movement got lost.
    void onBeginDrag(PointerEventData& e) override { note("begin@" + xy(e.position)); }
    void onDrag(PointerEventData& e) override { note("drag" + xy(e.delta)); }
    void onEndDrag(PointerEventData& e) override { note("end@" + xy(e.position)); }
    void onDrop(PointerEventData&) override { note("drop"); }

private:
    // The casts cut off fractions toward zero, so whole-pixel input gives exact text to compare.
    static std::string xy(glm::vec2 v) {
        return "(" + std::to_string(static_cast<int>(v.x)) + "," + std::to_string(static_cast<int>(v.y)) + ")";
    }
    void note(const std::string& what) { _log.push_back(_id + ":" + what); }
    std::vector<std::string>& _log;
    std::string _id;
};

class UiPointerTest : public testing_support::FreshGlobals {
protected:
    void SetUp() override {
        FreshGlobals::SetUp();
        UISystem::setScreenSize({1000.f, 1000.f});
        Time::setClock(clock);
    }

    static GameObject& canvas(const std::string& name, int order) {
        auto& c = GameObject::create(name);
        c.add<Canvas>(order);
        return c;
    }
    // A box at (x, y) top-left in screen pixels, with an image that catches the pointer.
    static GameObject& box(GameObject& parent, const std::string& name, float x, float y, float w, float h) {
        auto& o = GameObject::create(name, &parent);
        o.add<ui::Image>(Color::white());
        // Anchor and pivot are both the parent's top-left corner, and layout y grows upward, hence
        // the minus. A box at (100, 100) of 200 x 80 covers x 100 to 300 and y 100 to 180, counted
        // down from the top of the screen.
        o.get<RectTransform>()->setAnchors({0, 1}, {0, 1}).setPivot({0, 1}).position(x, -y).size(w, h);
        return o;
    }
    static bool send(const InputEvent& e) { return EventSystem::current().handle(e); }
    static void click(float x, float y) {
        // The move comes first so that the target is entered before it is pressed, as with a real
        // mouse. Press and release share one point, so no drag can start and take the click away.
        send(InputEvent::pointerMove(kMousePointerId, x, y));
        send(InputEvent::pointerDown(kMousePointerId, x, y));
        send(InputEvent::pointerUp(kMousePointerId, x, y));
    }
    void frame(float seconds) {
        // The clock has to move before beginFrame(), or the new frame would not see the time that
        // passed. Destroyed objects are flushed last, after both update passes.
        clock->advance(seconds);
        Time::beginFrame();
        SceneManager::update();
        SceneManager::lateUpdate();
        SceneManager::flushDestroyed();
    }

    // Created together with the fixture object, so it already exists when SetUp hands it to Time.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::vector<std::string> log;
};

}  // namespace

TEST_F(UiPointerTest, ButtonCallsEveryClickListenerAndTintsWhilePressed) {
    auto& root = canvas("Canvas", 0);
    auto& b = box(root, "Button", 100, 100, 200, 80);
    auto& button = b.add<Button>();
    int first = 0, second = 0;
    button.onClick().addListener([&] { ++first; });
    int id = button.onClick().addListener([&] { ++second; });

    send(InputEvent::pointerDown(kMousePointerId, 150, 150));
    // The tint is checked between press and release, with no frame run, so it has to change within
    // the event itself.
    EXPECT_EQ(b.get<ui::Image>()->tint(), button.colors().pressed);
    send(InputEvent::pointerUp(kMousePointerId, 150, 150));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_NE(b.get<ui::Image>()->tint(), button.colors().pressed);

    // Removing by id takes out just the second listener; its count stays at 1 while the first goes
    // on.
    button.onClick().removeListener(id);
    click(299, 179);  // the far corner still counts
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1);

    // Released elsewhere: no click. Not interactable: no click, disabled look.
    send(InputEvent::pointerDown(kMousePointerId, 150, 150));
    // A click needs press and release on the same button, and (600, 600) is outside its 200 x 80
    // box. Neither this nor the disabled click may raise the count from 2.
    send(InputEvent::pointerUp(kMousePointerId, 600, 600));
    button.setInteractable(false);
    click(150, 150);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(b.get<ui::Image>()->tint(), button.colors().disabled);
}

TEST_F(UiPointerTest, TopmostTargetTakesTheClick) {
    struct Case {
        const char* what;
        int lowerOrder, upperOrder;
        bool upperRaycastTarget;
        // The last two flags matter just when groupOnUpper is set; otherwise no group is added.
        bool groupOnUpper, groupBlocks, groupInteractable;
        const char* expected;  // which button clicks: "lower", "upper" or "none"
    };
    const std::vector<Case> cases = {
        {"higher sort order wins", 0, 5, true, false, false, true, "upper"},
        {"lower sort order loses even when later", 5, 0, true, false, false, true, "lower"},
        {"raycast target off lets it through", 0, 5, false, false, false, true, "lower"},
        {"group that blocks, not interactable, swallows it", 0, 5, true, true, true, false, "none"},
        {"group that does not block lets it through", 0, 5, true, true, false, true, "lower"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cases reuse the same names and places, so canvases left from the case before would catch
        // the clicks of this one.
        restart();
        auto& lowerCanvas = canvas("Lower", c.lowerOrder);
        auto& upperCanvas = canvas("Upper", c.upperOrder);
        int lower = 0, upper = 0;
        box(lowerCanvas, "LowerButton", 100, 100, 300, 300).add<Button>().onClick().addListener([&] { ++lower; });
        // The lower box covers 100 to 400 on both axes and this one 200 to 500, so they overlap
        // from 200 to 400. That puts (250, 250) in both and (150, 150) in the lower one alone.
        auto& up = box(upperCanvas, "UpperButton", 200, 200, 300, 300);
        up.add<Button>().onClick().addListener([&] { ++upper; });
        up.get<ui::Image>()->setRaycastTarget(c.upperRaycastTarget);
        if (c.groupOnUpper) upperCanvas.add<CanvasGroup>(1.f, c.groupInteractable, c.groupBlocks);

        click(250, 250);  // where both overlap
        // The value "both" is no expected result; it is there so that one click reaching two
        // buttons fails with a readable text.
        std::string got = lower && !upper ? "lower" : upper && !lower ? "upper" : !lower && !upper ? "none" : "both";
        EXPECT_EQ(got, c.expected);
        // Holds for the swallowed click too: a group that blocks still counts as interface under
        // the pointer, even though no button reacts.
        EXPECT_TRUE(UISystem::isPointerOverUI({250, 250}));
        click(150, 150);  // only the lower one is there
        // The second click always reaches the lower button, so it has 2 clicks if it also won the
        // overlap and 1 if not.
        EXPECT_EQ(lower, std::string(c.expected) == "lower" ? 2 : 1);
    }
    EXPECT_FALSE(UISystem::isPointerOverUI({900, 900}));
}

TEST_F(UiPointerTest, LaterSiblingIsOnTopAndRaisedCanvasBeatsIt) {
    auto& root = canvas("Canvas", 0);
    auto& a = box(root, "A", 0, 0, 200, 200);
    auto& b = box(root, "B", 0, 0, 200, 200);
    // Same place, same size, same canvas: the sibling added later is drawn later and is hit first.
    EXPECT_EQ(UISystem::raycast({50, 50})->object(), &b);
    // A nested canvas that overrides sorting lifts the first one above its sibling.
    a.add<Canvas>(2).setOverrideSorting(true);
    EXPECT_EQ(UISystem::raycast({50, 50})->object(), &a);
    // The list runs from back to front, so the canvas that overrides sorting with order 2 comes
    // after the root with order 0.
    auto order = UISystem::canvasesInDrawOrder();
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order.back(), a.get<Canvas>());
    // With the override off, order 2 no longer counts and the hierarchy decides again. Moving the
    // first box to the end is what keeps it on top; otherwise the second would win.
    a.setAsLastSibling();
    a.get<Canvas>()->setOverrideSorting(false);
    EXPECT_EQ(UISystem::raycast({50, 50})->object(), &a);
    auto all = UISystem::raycastAll({50, 50});
    ASSERT_EQ(all.size(), 2u);
    // The hits come topmost first, so the covered sibling is second.
    EXPECT_EQ(all[1].object(), &b);
}

TEST_F(UiPointerTest, EventsBubbleToTheNearestParentHandler) {
    auto& root = canvas("Canvas", 0);
    auto& card = box(root, "Card", 0, 0, 400, 400);
    card.add<Recorder>(log, "card");
    auto& icon = box(card, "Icon", 10, 10, 50, 50);  // an image without handlers
    (void)icon;
    // The pointer hits the icon, which lies over the card and catches it. With no handler there,
    // the events go up to the card, and its log reads as if it had been hit directly.
    click(20, 20);
    EXPECT_EQ(log, (std::vector<std::string>{"card:enter", "card:down", "card:up", "card:click"}));
}

TEST_F(UiPointerTest, DragEventsArriveInOrderWithDeltasAndTakeTheClickAway) {
    auto& root = canvas("Canvas", 0);
    auto& handle = box(root, "Handle", 0, 0, 100, 100);
    handle.add<Recorder>(log, "handle");
    auto& target = box(root, "Target", 500, 500, 100, 100);
    target.add<Recorder>(log, "target");

    send(InputEvent::pointerDown(kMousePointerId, 50, 50));
    send(InputEvent::pointerMove(kMousePointerId, 55, 50));  // under the threshold: no drag yet
    // Now 20 pixels from the press, the drag begins. The first delta is 15, counted from the last
    // move at x = 55 and not from the press at 50.
    send(InputEvent::pointerMove(kMousePointerId, 70, 50));
    // The drag stays with the handle although the pointer is now over the target. Exit and enter
    // are sent before the drag event of the same move.
    send(InputEvent::pointerMove(kMousePointerId, 550, 530));
    send(InputEvent::pointerUp(kMousePointerId, 550, 530));
    // On release the handle gets its up, then the object under the pointer gets the drop, then the
    // handle gets the end. No click follows, since a drag took place.
    EXPECT_EQ(log, (std::vector<std::string>{"handle:enter", "handle:down", "handle:begin@(70,50)",
                                             "handle:drag(15,0)", "handle:exit", "target:enter",
                                             "handle:drag(480,480)", "handle:up", "target:drop",
                                             "handle:end@(550,530)"}));
}

TEST_F(UiPointerTest, EnterAndExitFollowThePointerThroughNestedObjects) {
    auto& root = canvas("Canvas", 0);
    auto& outer = box(root, "Outer", 0, 0, 400, 400);
    outer.add<Recorder>(log, "outer");
    auto& inner = box(outer, "Inner", 100, 100, 100, 100);
    inner.add<Recorder>(log, "inner");
    send(InputEvent::pointerMove(kMousePointerId, 50, 50));
    // Going onto a child does not leave its parent: inner is entered without an exit from outer,
    // and on the way back inner is left without a new enter for outer.
    send(InputEvent::pointerMove(kMousePointerId, 150, 150));
    send(InputEvent::pointerMove(kMousePointerId, 50, 50));
    send(InputEvent::pointerMove(kMousePointerId, 900, 900));
    EXPECT_EQ(log, (std::vector<std::string>{"outer:enter", "inner:enter", "inner:exit", "outer:exit"}));
    EXPECT_FALSE(EventSystem::current().isPointerOverGameObject());
}

TEST_F(UiPointerTest, DestroyedPressTargetIsForgottenSafely) {
    auto& root = canvas("Canvas", 0);
    auto& b = box(root, "Button", 0, 0, 100, 100);
    int clicks = 0;
    b.add<Button>().onClick().addListener([&] { ++clicks; });
    send(InputEvent::pointerDown(kMousePointerId, 50, 50));
    b.destroy();
    // The flush falls between press and release, so the event system must not keep using the
    // pressed object. The release then finds nobody to handle it and send() returns false.
    SceneManager::flushDestroyed();
    EXPECT_FALSE(send(InputEvent::pointerUp(kMousePointerId, 50, 50)));
    EXPECT_EQ(clicks, 0);
}

namespace {

struct ScrollList {
    // These pointers do not own anything; the components belong to the scene and are valid while
    // their objects live there.
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    std::vector<int> clicks;
};

// A 400 x 400 viewport at the top-left with 10 rows of 100 units, each a button.
ScrollList makeList(GameObject& root) {
    ScrollList list;
    auto& view = GameObject::create("Scroll", &root);
    view.add<ui::Image>(Color::black());
    view.add<Mask>();
    view.get<RectTransform>()->setAnchors({0, 1}, {0, 1}).setPivot({0, 1}).size(400, 400);
    auto& scroll = view.add<ScrollRect>();
    auto& content = GameObject::create("Content", &view);
    auto& crt = content.add<RectTransform>();
    // Stretched over the view's width with its top edge pinned to the view's top. With the pivot
    // at the top, added height grows downward, and anchored y equals the distance scrolled: 0 at
    // the top, larger further down.
    crt.setAnchors({0, 1}, {1, 1}).setPivot({0.5f, 1}).setSizeDelta({0, 0});
    content.add<VerticalLayoutGroup>().setChildForceExpand(true, false);
    // Content height follows from the rows: 10 of 100 units make 1000. The view shows 400 of them,
    // which leaves 600 to scroll.
    content.add<ContentSizeFitter>().setVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    scroll.setContent(&crt);
    list.scroll = &scroll;
    list.content = &crt;
    list.clicks.assign(10, 0);
    for (int i = 0; i < 10; ++i) {
        auto& row = GameObject::create("Row" + std::to_string(i), &content);
        row.add<ui::Image>(Color::white());
        row.add<LayoutElement>(-1.f, 100.f);
        row.add<Button>();
    }
    return list;
}

}  // namespace

TEST_F(UiPointerTest, ScrollViewScrollsByWheelAndDragAndClipsItsRows) {
    auto& root = canvas("Canvas", 0);
    ScrollList list = makeList(root);
    std::vector<int> clicks(10, 0);
    for (int i = 0; i < 10; ++i)
        list.content->gameObject().child(i)->get<Button>()->onClick().addListener([&clicks, i] { ++clicks[i]; });
    EXPECT_NEAR(list.scroll->verticalNormalizedPosition(), 1.f, 1e-4f);  // at the top

    // Row 5 is hidden below the viewport: the mask keeps the pointer from reaching it.
    click(200, 550);
    // Row 5 lies at 500 to 600 while the view ends at 400, so it must not be hit there.
    EXPECT_EQ(clicks[5], 0);

    // Two wheel steps down move the content up by two sensitivities, clamped at the ends.
    send(InputEvent::wheel(200, 200, 0, -2));
    // Two steps moved the content by 80, so one step is worth 40. Negative wheel values go toward
    // the end of the list.
    EXPECT_NEAR(list.content->anchoredPosition().y, 80.f, 1e-3f);
    send(InputEvent::wheel(200, 200, 0, 50));
    // Fifty steps would be 2000 units; the position stops at 0 here and at 600 the other way.
    EXPECT_NEAR(list.content->anchoredPosition().y, 0.f, 1e-3f);
    send(InputEvent::wheel(200, 200, 0, -50));
    EXPECT_NEAR(list.content->anchoredPosition().y, 600.f, 1e-3f);
    EXPECT_NEAR(list.scroll->verticalNormalizedPosition(), 0.f, 1e-4f);
    list.scroll->setVerticalNormalizedPosition(1.f);
    EXPECT_NEAR(list.content->anchoredPosition().y, 0.f, 1e-3f);

    // Dragging a row scrolls instead of clicking it.
    send(InputEvent::pointerDown(kMousePointerId, 200, 350));
    send(InputEvent::pointerMove(kMousePointerId, 200, 300));
    send(InputEvent::pointerMove(kMousePointerId, 200, 150));
    send(InputEvent::pointerUp(kMousePointerId, 200, 150));
    // The pointer went up from 350 to 150, and the content follows by the full 200: the movement
    // that started the drag is not lost.
    EXPECT_NEAR(list.content->anchoredPosition().y, 200.f, 1e-3f);
    // Row 3 moved along with the pointer, which is still over it on release. So it is the drag
    // that stops the click, not a release elsewhere.
    EXPECT_EQ(clicks[3], 0);
    // Now row 5 is in view where row 3 was.
    click(200, 350);
    EXPECT_EQ(clicks[5], 1);
}

TEST_F(UiPointerTest, ScrollViewKeepsMovingAfterAFlingAndSpringsBackPastTheEnd) {
    auto& root = canvas("Canvas", 0);
    ScrollList list = makeList(root);
    // A frame of zero length runs the first updates before the drag without letting time pass.
    frame(0.f);
    send(InputEvent::pointerDown(kMousePointerId, 200, 350));
    for (int i = 1; i <= 5; ++i) {
        // Five moves of 20 pixels, one per 1/60 s frame, make 1200 pixels per second. The frames
        // in between are needed, as speed cannot be worked out from moves without time.
        send(InputEvent::pointerMove(kMousePointerId, 200, 350 - 20.f * i));
        frame(1.f / 60.f);
    }
    send(InputEvent::pointerUp(kMousePointerId, 200, 250));
    float released = list.content->anchoredPosition().y;
    EXPECT_NEAR(released, 100.f, 1e-3f);
    EXPECT_GT(list.scroll->velocity().y, 100.f);
    for (int i = 0; i < 30; ++i) frame(1.f / 60.f);
    EXPECT_GT(list.content->anchoredPosition().y, released + 20.f);  // inertia carried it on

    // Dragged down past the top, it springs back to the top.
    list.scroll->stopMovement();
    // Movement is stopped before the jump to the top; leftover speed from the fling would
    // otherwise carry the content away again.
    list.scroll->setVerticalNormalizedPosition(1.f);
    send(InputEvent::pointerDown(kMousePointerId, 200, 100));
    send(InputEvent::pointerMove(kMousePointerId, 200, 200));
    send(InputEvent::pointerMove(kMousePointerId, 200, 300));
    send(InputEvent::pointerUp(kMousePointerId, 200, 300));
    float stretched = list.content->anchoredPosition().y;
    // Pulling down at the top leaves no content to show, so y goes below 0. The elastic edge gives
    // way by less than the 200 pixels of the drag.
    EXPECT_LT(stretched, 0.f);
    EXPECT_GT(stretched, -200.f);  // elastic: less than the pointer moved
    // These 120 frames are 2 s, time enough for the spring to bring the content to within half a
    // unit of the top.
    for (int i = 0; i < 120; ++i) frame(1.f / 60.f);
    EXPECT_NEAR(list.content->anchoredPosition().y, 0.f, 0.5f);
}

TEST_F(UiPointerTest, SortingLayersComeBeforeSortingOrders) {
    // The order of the names is the draw order: Popup lies above Main, and Main above Default.
    ui::SortingLayers::define({"Default", "Main", "Popup"});
    auto& popup = canvas("Popup", 0);
    popup.get<Canvas>()->setSortingLayerName("Popup");
    auto& main = canvas("Main", 100);
    main.get<Canvas>()->setSortingLayerName("Main");
    auto& a = box(popup, "A", 0, 0, 100, 100);
    box(main, "B", 0, 0, 100, 100);
    // Order 100 in Main loses to order 0 in Popup, because orders are compared within one layer.
    EXPECT_EQ(UISystem::raycast({50, 50})->object(), &a);

    // A dimmer that overrides sorting draws with its layer; within a layer and order the
    // hierarchy decides, so a window after the dimmer is above it.
    auto& dimmer = box(main, "Dimmer", 0, 0, 1000, 1000);
    // The dimmer is a child of the Main canvas but sorts in Popup, so it also covers the popup box
    // there.
    dimmer.add<Canvas>().setOverrideSorting(true).setSortingLayerName("Popup");
    dimmer.setAsFirstSibling();
    EXPECT_EQ(UISystem::raycast({50, 50})->object(), &dimmer);
    auto& window = box(main, "Window", 0, 0, 200, 200);
    window.add<Canvas>().setOverrideSorting(true).setSortingLayerName("Popup");
    EXPECT_EQ(UISystem::raycast({50, 50})->object(), &window);
    // The window ends at 200, so this point falls through to the dimmer.
    EXPECT_EQ(UISystem::raycast({500, 500})->object(), &dimmer);

    // The capture has to exist before the unknown name is set and looked up, or the warning could
    // be missed.
    LogCapture logs;
    main.get<Canvas>()->setSortingLayerName("Nowhere");
    EXPECT_EQ(ui::SortingLayers::valueOf("Nowhere"), 0);
    UISystem::raycast({50, 50});
    EXPECT_TRUE(logs.contains(LogLevel::Warning, "[SortingLayers] Unknown sorting layer 'Nowhere'"));
}

TEST_F(UiPointerTest, InputListenersSeeEveryEventBeforeTheInterfaceAndMayLeaveWhileCalled) {
    auto& root = canvas("Canvas", 0);
    auto& b = box(root, "Button", 100, 100, 200, 80);
    auto& button = b.add<Button>();
    std::vector<std::string> seen;
    // Starts at -1 so that a listener that never ran is not mistaken for one that saw 0 clicks.
    int clicksWhenUpSeen = -1, clicks = 0;
    button.onClick().addListener([&] { ++clicks; });
    auto& events = EventSystem::current();
    // Declared ahead of the listener that captures it by reference; the id is filled in when
    // adding returns, before an event can call it.
    int self = 0;
    const int first = events.addInputListener([&](const InputEvent& e) {
        if (e.type == InputEventType::PointerUp) clicksWhenUpSeen = clicks;
        seen.push_back(e.type == InputEventType::Wheel ? "wheel" : e.type == InputEventType::PointerUp ? "up" : "other");
    });
    self = events.addInputListener([&](const InputEvent&) {
        seen.push_back("once");
        // Leaves the list while the event is still being delivered, which must neither skip nor
        // repeat other listeners.
        events.removeInputListener(self);
    });
    EXPECT_EQ(events.addInputListener({}), 0) << "an empty listener is not kept";

    click(150, 150);
    send(InputEvent::wheel(700, 700, 0, 1));  // over nothing: still delivered
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(clicksWhenUpSeen, 0) << "the listener ran before the button's click";
    // The click is a move, a press and a release. The first listener hears the three in turn, the
    // second just the move, and the wheel comes last.
    EXPECT_EQ(seen, (std::vector<std::string>{"other", "once", "other", "up", "wheel"}));

    events.reset();
    send(InputEvent::pointerDown(kMousePointerId, 10, 10));
    EXPECT_EQ(seen.size(), 6u) << "a reset keeps the listeners";
    events.removeInputListener(first);
    send(InputEvent::pointerUp(kMousePointerId, 10, 10));
    EXPECT_EQ(seen.size(), 6u);
}
