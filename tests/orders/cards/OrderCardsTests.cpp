// The order cards, the customer popover and the floating reward, without a board screen:
// texts and colours from a bound order, the popover's place on the screen, the reward's
// curve over its 0.95 s, and the row of cards over the 3D queue following its customers on a
// stepped clock (hidden while a customer walks in, popping in when it stands, fading out when
// it leaves, moving to the customer that moves up).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include <functional>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/ui/UI.h"
#include "orders/cards/CustomerOrderCardUI.h"
#include "orders/cards/CustomerOrdersPanelUI.h"
#include "orders/cards/CustomerTooltipPopover.h"
#include "orders/cards/FloatingOrderRewardUI.h"
#include "orders/queue/CustomerOrderQueue3DController.h"
#include "tests/orders/support/OrdersRig.h"

namespace {

using Drevikon::Orders::CustomerModel;
using Drevikon::Orders::CustomerOrderCurrencyType;
using Drevikon::Orders::CustomerOrderData;
using Drevikon::Orders::CustomerOrderItemRequirement;
using Drevikon::Orders::CustomerOrderPtr;
using Drevikon::Orders::CustomerOrderQueue3DController;
using Drevikon::Orders::CustomerOrderService;
using Drevikon::Orders::UI::CustomerOrderCardUI;
using Drevikon::Orders::UI::CustomerOrdersPanelUI;
using Drevikon::Orders::UI::CustomerTooltipPopover;
using Drevikon::Orders::UI::FloatingOrderRewardUI;
using engine::ui::Color;
namespace Elements = Blendora::Core::Configs::Elements;

// Each channel, alpha included, may differ by less than 0.0001, so float rounding in a bound
// colour does not fail a test while a visibly different shade still does.
bool sameColor(const Color& a, const Color& b) {
    return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f &&
           std::abs(a.a - b.a) < 1e-4f;
}

class OrderCards : public orders_tests::OrdersRig {
protected:
    // Wraps the name, gold and items in an otherwise fixed order: customer 42 and 21 experience.
    // The "+21 XP" expected further down comes from this constant, so both have to change
    // together.
    std::shared_ptr<CustomerOrderData> order(std::string name, int gold, std::vector<CustomerOrderItemRequirement> items) {
        auto customer = std::make_shared<CustomerModel>(42, std::move(name), "", "Beast", "");
        return std::make_shared<CustomerOrderData>("ord_4_42", customer, std::move(items), gold, 21,
                                                   CustomerOrderCurrencyType::Gold, 0.0f);
    }
    // Builds a card under a canvas and holder of its own on each call. A test that needs to see
    // one look replace another must therefore keep the returned reference and bind that same card
    // again.
    CustomerOrderCardUI& card() {
        auto& canvas = engine::ui::createCanvas("Cards");
        auto& holder = engine::ui::createChild(canvas, "Holder");
        holder.get<engine::ui::RectTransform>()->center(330, 340);
        return CustomerOrderCardUI::Build(holder, "Card");
    }
    const Elements::ElementConfigPtr dough = orders_tests::kind("dough", "03_Dough_Ball");
    const Elements::ElementConfigPtr flour = orders_tests::kind("flour", "02_Flour");
};

TEST_F(OrderCards, RowsShowCountsInTheirColoursWithACheckMarkOnceMet) {
    struct Case {
        int current, required;
        const char* text;
        bool met;
    };
    // The count is shown as it is, not capped: 3 of 1 reads "3/1" and is met. With 1 of 2 the row
    // has progress but keeps the unfulfilled colour and no check mark.
    const Case cases[] = {{0, 1, "0/1", false}, {1, 1, "1/1", true}, {3, 1, "3/1", true}, {1, 2, "1/2", false}};
    // One card serves all the cases, so the last one also proves that a rebind undoes the look
    // before it: after "3/1" the colour and the check mark have to go back for "1/2".
    auto& c = card();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        CustomerOrderItemRequirement requirement(dough, k.required);
        // The count is set before the order is built, because the braces below copy the
        // requirement into the order's list; a later change to this local would not reach the
        // card.
        requirement.CurrentCount = k.current;
        c.Bind(order("Tobbo", 30, {requirement}));
        ASSERT_EQ(c.Rows().size(), 1u);
        const auto& row = c.Rows()[0];
        EXPECT_EQ(row.count.lock()->text(), k.text);
        EXPECT_TRUE(sameColor(row.count.lock()->color(),
                              k.met ? CustomerOrderCardUI::FulfilledColor : CustomerOrderCardUI::UnfulfilledColor));
        EXPECT_EQ(row.checkmark.lock()->activeSelf(), k.met);
    }
}

TEST_F(OrderCards, ATwoItemOrderAddsARowAndAOneItemOrderHidesIt) {
    auto& c = card();
    c.Bind(order("Tobbo", 30, {{dough, 1}, {flour, 1}}));
    ASSERT_EQ(c.Rows().size(), 2u);
    EXPECT_EQ(c.Rows()[1].root.lock()->name(), "Slot_1");
    EXPECT_TRUE(c.Rows()[1].root.lock()->activeSelf());
    // Rebinding to fewer items keeps the second row object and switches it off, which is why index
    // 1 can still be read below. Code that walks Rows() has to look at the active flag and not
    // just the size.
    c.Bind(order("Tobbo", 30, {{dough, 1}}));
    EXPECT_TRUE(c.Rows()[0].root.lock()->activeSelf());
    EXPECT_FALSE(c.Rows()[1].root.lock()->activeSelf());
}

TEST_F(OrderCards, ReadyAndNotReadyLooks) {
    auto& c = card();
    CustomerOrderItemRequirement met(dough, 1);
    // One of one is there, and it is the order's sole requirement, so the whole order counts as
    // ready.
    met.CurrentCount = 1;
    c.Bind(order("Tobbo", 30, {met}));
    EXPECT_TRUE(c.IsReady());
    EXPECT_TRUE(c.BubbleBorder()->enabled());
    EXPECT_TRUE(sameColor(c.BubbleBorder()->color(), CustomerOrderCardUI::BorderReadyColor));
    EXPECT_TRUE(c.BubbleBackground()->enabled());
    EXPECT_TRUE(sameColor(c.BubbleBackground()->color(), CustomerOrderCardUI::BgReadyColor));
    EXPECT_TRUE(c.DeliverButton()->interactable());

    // The same card goes from ready to 0 of 1, so each part of the ready look has to be taken back
    // by the second Bind.
    c.Bind(order("Tobbo", 30, {{dough, 1}}));
    EXPECT_FALSE(c.IsReady());
    EXPECT_FALSE(c.BubbleBorder()->enabled());
    EXPECT_FALSE(c.BubbleBackground()->enabled());
    // The background is disabled here, yet its colour must still return to normal, so no ready
    // tint is left on it when something enables it again.
    EXPECT_TRUE(sameColor(c.BubbleBackground()->color(), CustomerOrderCardUI::BgNormalColor));
    EXPECT_FALSE(c.DeliverButton()->interactable());
}

TEST_F(OrderCards, TheRewardReadsInCompactFormAndTheExperienceAsPlusXp) {
    struct Case {
        int gold;
        const char* text;
    };
    // The cases sit around the switch to K: 999 stays whole, 1000 becomes "1K" without a decimal,
    // and 7680 is 7.68 thousand, rounded to "7.7K".
    const Case cases[] = {{999, "999 G"}, {1000, "1K G"}, {7680, "7.7K G"}, {12000, "12K G"}};
    auto& c = card();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.gold);
        c.Bind(order("Tobbo", k.gold, {{dough, 1}}));
        EXPECT_EQ(c.RewardGoldText()->text(), k.text);
        EXPECT_EQ(c.RewardExpText()->text(), "+21 XP");
    }
}

TEST_F(OrderCards, ANameWithMarkupIsShownInertOnTheCardAndThePopover) {
    auto& c = card();
    c.Bind(order("<b>Bo</b>", 30, {{dough, 1}}));
    // Just the absence of the opening bracket is checked, so the way the card neutralises it may
    // change without touching this test.
    EXPECT_EQ(c.NameText()->text().find('<'), std::string::npos);
    auto& popover = CustomerTooltipPopover::Build();
    // Markup sits in both the name and the class text, since the popover shows each in a label of
    // its own and each has to be made inert.
    popover.Show(CustomerModel(7, "Ann <i>x</i>", "", "<color=red>Beast", ""), {540, 900});
    EXPECT_EQ(popover.FullNameText()->text().find('<'), std::string::npos);
    EXPECT_EQ(popover.ClassText()->text().find('<'), std::string::npos);
    EXPECT_EQ(popover.MorbleIdText()->text(), "ID: #7");
}

TEST_F(OrderCards, ThePopoverStaysClearOfTheScreensEdges) {
    struct Case {
        glm::vec2 card, expected;
    };
    const glm::vec2 screen{1080, 1920};
    // The popover sits 80 below the card's y value and is then clamped: x to 160..920, y to at
    // least 100. So x 100 becomes 160 and 1000 becomes 920, while y 120 gives 40 and is raised to
    // 100. For y 1900 the offset alone gives 1820, which is 100 from the far edge of 1920.
    const Case cases[] = {{{100, 900}, {160, 820}},  {{1000, 900}, {920, 820}}, {{540, 900}, {540, 820}},
                          {{540, 120}, {540, 100}},  {{540, 1900}, {540, 1820}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.card.x << "," << k.card.y);
        EXPECT_EQ(CustomerTooltipPopover::PlacementFor(k.card, screen), k.expected);
    }
}

TEST_F(OrderCards, ThePopoverHidesAfterFourSecondsOfGameTime) {
    auto& popover = CustomerTooltipPopover::Build();
    step();
    popover.Show(CustomerModel(7, "Ann", "", "Beast", ""), {540, 900});
    EXPECT_TRUE(popover.IsShown());
    // The clock steps 60 frames a second, so 228 frames stay just inside the four seconds.
    step(228);  // 3.8 s
    EXPECT_TRUE(popover.IsShown());
    // Now 246 frames have passed, 4.1 s, so the hide has to fall between 3.8 s and 4.1 s. Changing
    // the popover's duration means changing both step counts.
    step(18);
    EXPECT_FALSE(popover.IsShown());
}

// The pose depends on nothing but the elapsed time, so this needs no scene, clock or rig.
TEST(FloatingOrderReward, RisesPunchesAndFadesOnItsCurve) {
    const auto start = FloatingOrderRewardUI::PoseAt(0.0f);
    EXPECT_FLOAT_EQ(start.rise, 0.0f);
    EXPECT_NEAR(start.scale, 1.25f, 1e-3f);
    EXPECT_FLOAT_EQ(start.alpha, 1.0f);
    // Opaque for the first 0.57 s, the punch over at 0.4275 s.
    EXPECT_FLOAT_EQ(FloatingOrderRewardUI::PoseAt(0.56f).alpha, 1.0f);
    EXPECT_FLOAT_EQ(FloatingOrderRewardUI::PoseAt(0.43f).scale, 1.0f);
    // This is 0.0001 s before the punch ends: the scale must already be close to 1, so it settles
    // there without a jump.
    EXPECT_NEAR(FloatingOrderRewardUI::PoseAt(0.4274f).scale, 1.0f, 0.01f);
    const auto end = FloatingOrderRewardUI::PoseAt(0.95f);
    EXPECT_FLOAT_EQ(end.rise, 110.0f);
    EXPECT_NEAR(end.alpha, 0.0f, 1e-5f);
    // Half way up in well under half the time: an ease-out.
    EXPECT_GT(FloatingOrderRewardUI::PoseAt(0.25f).rise, 55.0f);
    // 0.76 s is half way through the fade, which runs the 0.38 s from 0.57 s to 0.95 s.
    EXPECT_LT(FloatingOrderRewardUI::PoseAt(0.76f).alpha, 1.0f);
}

// A card as the player sees it at one frame.
struct CardLook {
    CustomerOrderPtr order;
    // Differs from shown: a card whose customer is still walking in is active and follows the
    // figure, but is not shown.
    bool active = false;
    bool shown = false;  // opaque with its bubble, taking taps
    float alpha = 1.0f;
    float scale = 1.0f;
    // Measured from the middle of the area, so the left card's home is negative.
    float x = 0.0f;
};

// Tests let the scene run first and then search the recorded frames, which lets them check the
// moment something happened and what the other cards looked like at that same moment.
struct Frame {
    double at;  // seconds since the test's zero
    std::array<CardLook, 3> cards;
    std::array<float, 3> customerX;  // figure world x times the pixel scale; NaN without a figure
};

// Builds the queue's picture with the row of cards over it and records a Frame as the scene steps.
// A test calls startCounting() at the event it measures from, runs the clock, and then reads the
// history through firstFrom() and at().
class CardsOverTheQueue : public orders_tests::OrdersRig {
protected:
    using Queue = CustomerOrderQueue3DController;
    static constexpr float AreaWidth = 1080.0f;

    void SetUp() override {
        OrdersRig::SetUp();
        engine::Layers::define(8, Queue::LayerName);
        // The starter figure gets no content, since these tests read where a customer stands and
        // not how it looks.
        engine::Templates::registerTemplate(Queue::FallbackStarterTemplate, [](engine::GameObject&) {});
        // The board's customer area: the queue's picture under the row of cards.
        auto& canvas = engine::ui::createCanvas("Cards");
        auto& area = engine::ui::createChild(canvas, "CustomerArea");
        area.get<engine::ui::RectTransform>()->center(AreaWidth, 300);
        auto& view = engine::ui::createChild(area, "View");
        view.get<engine::ui::RectTransform>()->stretch();
        queue = &Queue::Build(view.get<engine::ui::RectTransform>());
        queue->coveredTopUnits = CustomerOrderCardUI::Height;
        panel = &CustomerOrdersPanelUI::Build(area, CustomerOrdersPanelUI::Arrangement::Row);
        // Added after the queue and the panel are built, because look() uses both pointers without
        // checking them.
        auto& watcher = engine::GameObject::create("Watcher").add<orders_tests::FrameWatcher>();
        watcher.each = [this] { frames.push_back(look()); };
        step();
    }

    // A card can be hidden in several ways, so all of them are asked: the object, its alpha, its
    // taps and the bubble, found as the parent of the border. A card that is fading stops counting
    // as shown at half alpha at the latest.
    static bool shown(CustomerOrderCardUI& card) {
        auto* group = card.gameObject().get<engine::ui::CanvasGroup>();
        engine::GameObject* bubble = card.BubbleBorder() ? card.BubbleBorder()->gameObject().parent() : nullptr;
        return card.gameObject().activeInHierarchy() && group && group->alpha() > 0.5f && group->blocksRaycasts() &&
               bubble && bubble->activeInHierarchy();
    }
    Frame look() const {
        Frame f{clock->monotonicSeconds() - zero, {}, {}};
        for (int i = 0; i < 3; ++i) {
            CustomerOrderCardUI* card = panel->CardAt(i);
            CardLook& c = f.cards[static_cast<size_t>(i)];
            c.order = card->Order();
            c.active = card->gameObject().activeInHierarchy();
            c.shown = shown(*card);
            c.alpha = card->gameObject().get<engine::ui::CanvasGroup>()->alpha();
            c.scale = card->transform().localScale().x;
            c.x = card->gameObject().get<engine::ui::RectTransform>()->anchoredPosition().x;
            // The figure is looked up by slot and not by the card's order. An empty slot is
            // recorded as NaN, which fails every closeness check, so a test has to skip such
            // frames itself.
            engine::Transform* figure = queue->GetMorbleTransformAtSlot(i);
            f.customerX[static_cast<size_t>(i)] =
                figure ? figure->position().x * Queue::PixelsPerMeter() : std::numeric_limits<float>::quiet_NaN();
        }
        return f;
    }
    // The first frame at or after `at` seconds where the check holds.
    const Frame* firstFrom(double at, const std::function<bool(const Frame&)>& check) const {
        // The small slack keeps a frame whose time was rounded just below the asked second. The
        // pointer returned leads into the frames vector, so it must not be used after more frames
        // are recorded or after startCounting().
        for (const Frame& f : frames)
            if (f.at >= at - 1e-9 && check(f)) return &f;
        return nullptr;
    }
    // Asking for a time past the last recorded frame gives that last frame instead of failing, so
    // a test has to run long enough first. At least one frame must have been recorded.
    const Frame& at(double seconds) const {
        for (const Frame& f : frames)
            if (f.at >= seconds - 1e-9) return f;
        return frames.back();
    }
    // Clearing and setting the new zero belong together: frames kept from before would carry times
    // counted from the old zero and mislead the searches.
    void startCounting() {
        frames.clear();
        zero = clock->monotonicSeconds();
    }

    const orders_tests::Elements::ElementConfigPtr dough = orders_tests::kind("dough", "03_Dough_Ball");
    const orders_tests::Elements::ElementConfigPtr flour = orders_tests::kind("flour", "02_Flour");
    Queue* queue = nullptr;
    CustomerOrdersPanelUI* panel = nullptr;
    std::vector<Frame> frames;
    double zero = 0.0;
};

// One frame with a little slack. Timed events below are allowed two of these, about 0.033 s,
// because a change may land on the frame after its due time and be recorded a frame later.
constexpr double kFrame = 1.0 / 60 + 1e-6;
// How far a customer walks in one frame, in interface units (3.2 world units a second at the
// area's scale, with a margin).
constexpr float kWalkPerFrame = 3.2f / 60 * 100.0f;

TEST_F(CardsOverTheQueue, CustomersStandingAtTheStartShowTheirCardsOverThemPoppingIn) {
    auto& service = startService({dough, flour});
    ASSERT_EQ(service.ActiveOrders().size(), 3u);
    ASSERT_TRUE(stepUntil([&] { return queue->IsSlotOccupied(2); }));
    startCounting();
    // Longer than the 0.22 s pop-in, so the last frame shows the cards at full size.
    runFor(0.3);
    const Frame& now = frames.back();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const CardLook& card = now.cards[static_cast<size_t>(i)];
        EXPECT_EQ(card.order, service.ActiveOrders()[static_cast<size_t>(i)]);
        EXPECT_TRUE(card.shown);
        EXPECT_FLOAT_EQ(card.scale, 1.0f);
        // Over its customer, the customers under the thirds of the area.
        EXPECT_NEAR(card.x, now.customerX[static_cast<size_t>(i)], 0.5f);
        EXPECT_NEAR(card.x, CustomerOrdersPanelUI::HomeX(i, AreaWidth), 1.0f);
    }
    // The area spans -540 to 540; its left third is -540 to -180, with the middle at -360.
    EXPECT_NEAR(CustomerOrdersPanelUI::HomeX(0, AreaWidth), -360.0f, 1e-3f);
}

TEST_F(CardsOverTheQueue, AWalkingInCustomersCardIsHiddenFollowsItAndPopsInWhenItStands) {
    // The service starts with no recipes, and one order is asked for by hand after the counting
    // starts. That way its customer walks in during the recorded frames instead of standing there
    // from the beginning.
    auto& service = startService({});
    service.SetAllowedOrderRecipes({dough, flour});
    startCounting();
    engine::Tasks::run(service.GenerateAndAddOrderAsync());
    ASSERT_TRUE(stepUntil([&] { return queue->IsSlotOccupied(0); }));
    // Leaves room for the whole pop-in after the customer arrives, since the checks below read
    // frames up to 0.22 s and one frame after the card shows.
    runFor(0.4);
    const Frame* walking = firstFrom(0.0, [](const Frame& f) { return f.cards[0].active; });
    ASSERT_NE(walking, nullptr) << "no card for the new order";
    const Frame* popped = firstFrom(walking->at, [](const Frame& f) { return f.cards[0].shown; });
    ASSERT_NE(popped, nullptr) << "the card never showed";
    ASSERT_GT(popped->at, walking->at + 0.5) << "the card showed while its customer walked in";
    // While walking: hidden, over the customer coming in from the right.
    int followed = 0;
    for (const Frame& f : frames) {
        if (f.at < walking->at || f.at >= popped->at) continue;
        SCOPED_TRACE(f.at);
        EXPECT_FALSE(f.cards[0].shown);
        EXPECT_EQ(f.cards[0].order, service.ActiveOrders()[0]);
        if (!std::isnan(f.customerX[0])) {
            // Within a frame's walk of it (the card may place itself before the customer steps).
            EXPECT_NEAR(f.cards[0].x, f.customerX[0], kWalkPerFrame);
            ++followed;
        }
    }
    // Frames without a figure are skipped above, so this makes sure the comparison really ran and
    // the loop did not pass on nothing.
    EXPECT_GT(followed, 10);
    EXPECT_GT(walking->cards[0].x, CustomerOrdersPanelUI::HomeX(0, AreaWidth) + 100.0f) << "not coming from the right";
    // The pop-in: from three quarters to full size over 0.22 s.
    EXPECT_GE(popped->cards[0].scale, CustomerOrderCardUI::PopInStartScale - 1e-4f);
    // The first shown frame may already be one step into the pop-in, so the scale may lie anywhere
    // from the start value to the curve's value after one frame.
    EXPECT_LE(popped->cards[0].scale, CustomerOrderCardUI::PopInScaleAt(1.0f / 60) + 1e-4f);
    const Frame& half = at(popped->at + 0.11);
    const float into = static_cast<float>(half.at - popped->at);
    // The frame found can be a little later than 0.11 s, so the curve is read at the time that
    // really passed, with one frame of room on either side. This works because the scale grows
    // over the pop-in.
    EXPECT_GE(half.cards[0].scale, CustomerOrderCardUI::PopInScaleAt(into - 1.0f / 60) - 1e-3f);
    EXPECT_LE(half.cards[0].scale, CustomerOrderCardUI::PopInScaleAt(into + 1.0f / 60) + 1e-3f);
    EXPECT_LT(half.cards[0].scale, 1.0f);
    EXPECT_FLOAT_EQ(at(popped->at + 0.22 + kFrame).cards[0].scale, 1.0f);
    EXPECT_NEAR(at(popped->at + 0.22 + kFrame).cards[0].x, CustomerOrdersPanelUI::HomeX(0, AreaWidth), 1.0f);
}

TEST_F(CardsOverTheQueue, ServingTheFrontCustomerFadesItsCardAndTheCardsFollowTheCustomersMovingUp) {
    auto& service = startService({dough, flour});
    ASSERT_TRUE(stepUntil([&] { return queue->IsSlotOccupied(2); }));
    // Lets the opening pop-ins finish, so a smaller scale in the recorded frames comes from the
    // exit or from an arrival.
    runFor(0.3);
    // The three orders are held here because serving the first one shifts the positions in
    // ActiveOrders().
    const CustomerOrderPtr first = service.ActiveOrders()[0];
    const CustomerOrderPtr second = service.ActiveOrders()[1];
    const CustomerOrderPtr third = service.ActiveOrders()[2];
    startCounting();
    ASSERT_TRUE(service.ForceFulfillOrder(first));
    runFor(2.8);  // the replacement comes at 3 s
    // The exit: card 0 shrinks and fades over 0.15 s, then is hidden at full size and alpha.
    const Frame& fading = at(0.075);
    // Half of the 0.15 s exit has passed, so alpha should be near 0.5. One frame is about a ninth
    // of the fade, and the bounds leave room for that lag.
    EXPECT_LT(fading.cards[0].alpha, 0.7f);
    EXPECT_GT(fading.cards[0].alpha, 0.3f);
    EXPECT_LT(fading.cards[0].scale, 0.95f);
    const Frame& gone = at(0.15 + 2 * kFrame);
    EXPECT_FALSE(gone.cards[0].shown);
    // Alpha is back at 1 while the card is not shown, so the hiding comes from the bubble, the
    // taps or the active flag. Resetting here keeps the next customer's card from starting faded
    // or shrunken.
    EXPECT_FLOAT_EQ(gone.cards[0].alpha, 1.0f);
    EXPECT_FLOAT_EQ(gone.cards[0].scale, 1.0f);
    EXPECT_TRUE(gone.cards[1].shown) << "the cards behind went with it";
    // 0.65 s: card 0 shows the customer moving up from slot 1 and follows it.
    const Frame& before = at(0.65 - 2 * kFrame);
    EXPECT_FALSE(before.cards[0].shown);
    const Frame* moved = firstFrom(0.0, [&](const Frame& f) { return f.cards[0].order == second && f.cards[0].shown; });
    ASSERT_NE(moved, nullptr) << "card 0 never showed the customer moving up";
    EXPECT_NEAR(moved->at, 0.65, 2 * kFrame);
    // From 0.65 s to 0.95 s cards 0 and 1 both hold the second order; card 1 takes the third at
    // its own time.
    EXPECT_EQ(moved->cards[1].order, second) << "card 1 was touched before its turn";
    const Frame& walking = at(1.2);
    EXPECT_NEAR(walking.cards[0].x, walking.customerX[0], kWalkPerFrame);
    // Together with the next line this places the card between the two homes, at least 50 units
    // from each, so a card that jumped straight to its new home or stayed at the old one fails.
    EXPECT_LT(walking.cards[0].x, CustomerOrdersPanelUI::HomeX(1, AreaWidth) - 50.0f) << "card 0 did not follow";
    EXPECT_GT(walking.cards[0].x, CustomerOrdersPanelUI::HomeX(0, AreaWidth) + 50.0f);
    // 0.95 s: card 1 shows the third order; 1.25 s: card 2 is hidden.
    const Frame* third1 = firstFrom(0.0, [&](const Frame& f) { return f.cards[1].order == third; });
    ASSERT_NE(third1, nullptr);
    EXPECT_NEAR(third1->at, 0.95, 2 * kFrame);
    EXPECT_TRUE(third1->cards[1].shown);
    EXPECT_TRUE(at(1.25 - 2 * kFrame).cards[2].shown);
    // Card 2 was shown when the counting started, so its first frame not shown is the hiding
    // itself.
    const Frame* hidden2 = firstFrom(0.0, [](const Frame& f) { return !f.cards[2].shown; });
    ASSERT_NE(hidden2, nullptr);
    EXPECT_NEAR(hidden2->at, 1.25, 2 * kFrame);
    // Each moved customer's card pops in again when it arrives.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // The search starts at 0.65 s to leave out the exit, which also shrinks card 0 but is over
        // by 0.15 s. A small scale after that is the pop-in on arrival.
        const Frame* popping = firstFrom(0.65, [i](const Frame& f) { return f.cards[static_cast<size_t>(i)].scale < 0.9f; });
        ASSERT_NE(popping, nullptr) << "no pop-in on arrival";
        EXPECT_TRUE(queue->IsSlotOccupied(i));
        const Frame& settled = frames.back();
        EXPECT_FLOAT_EQ(settled.cards[static_cast<size_t>(i)].scale, 1.0f);
        EXPECT_TRUE(settled.cards[static_cast<size_t>(i)].shown);
        EXPECT_NEAR(settled.cards[static_cast<size_t>(i)].x, CustomerOrdersPanelUI::HomeX(i, AreaWidth), 1.0f);
    }
    EXPECT_FALSE(frames.back().cards[2].shown);
}

TEST_F(CardsOverTheQueue, AReadyCardTappedWhileTheQueueMovesDeliversNothing) {
    auto& service = startService({dough, flour});
    ASSERT_TRUE(stepUntil([&] { return queue->IsSlotOccupied(2); }));
    // The two behind the front customer are ready: whichever the card shows, it could pay.
    const CustomerOrderPtr second = service.ActiveOrders()[1];
    const CustomerOrderPtr third = service.ActiveOrders()[2];
    // Gives each item a cell of its own along the first row, so none lands on another.
    int x = 0;
    for (const auto& order : {second, third})
        for (const auto& requirement : order->Requirements) put(requirement.RequiredElement, {x++, 0});
    // Fulfilment is counted by the service as it steps, so the test waits for it instead of
    // assuming it right after placing the items.
    ASSERT_TRUE(stepUntil([&] { return second->IsAllFulfilled() && third->IsAllFulfilled(); }));
    ASSERT_TRUE(service.ForceFulfillOrder(service.ActiveOrders()[0]));
    step();
    // Without this the taps could fall outside the move and the test would pass for the wrong
    // reason.
    ASSERT_TRUE(queue->IsShiftingQueue());
    // The card and its button are separate ways to deliver, and both have to be refused while the
    // queue shifts.
    panel->CardAt(1)->OnCardClicked();
    panel->CardAt(1)->OnDeliverClicked();
    // Three orders less the one forced above; a delivery during the move would leave one.
    EXPECT_EQ(service.ActiveOrders().size(), 2u) << "delivered during the move";
    ASSERT_TRUE(stepUntil([&] { return !queue->IsShiftingQueue(); }));
    // After the move the same card delivers.
    panel->CardAt(0)->OnCardClicked();
    // Card 0 now shows the second order, which is ready, so the count goes from 2 to 1. The move
    // ends before the 3 s replacement arrives, which would otherwise add one.
    EXPECT_EQ(service.ActiveOrders().size(), 1u);
}

}  // namespace
