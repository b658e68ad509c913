// The order cards, the customer popover and the floating reward, without a board screen:
// texts and colours from a bound order, the popover's place on the screen, and the reward's
// curve over its 0.95 s.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/UI.h"
#include "orders/cards/CustomerOrderCardUI.h"
#include "orders/cards/CustomerTooltipPopover.h"
#include "orders/cards/FloatingOrderRewardUI.h"
#include "tests/orders/support/OrdersRig.h"

namespace {

using Drevikon::Orders::CustomerModel;
using Drevikon::Orders::CustomerOrderCurrencyType;
using Drevikon::Orders::CustomerOrderData;
using Drevikon::Orders::CustomerOrderItemRequirement;
using Drevikon::Orders::UI::CustomerOrderCardUI;
using Drevikon::Orders::UI::CustomerTooltipPopover;
using Drevikon::Orders::UI::FloatingOrderRewardUI;
using engine::ui::Color;
namespace Elements = Blendora::Core::Configs::Elements;

bool sameColor(const Color& a, const Color& b) {
    return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f &&
           std::abs(a.a - b.a) < 1e-4f;
}

class OrderCards : public orders_tests::OrdersRig {
protected:
    std::shared_ptr<CustomerOrderData> order(std::string name, int gold, std::vector<CustomerOrderItemRequirement> items) {
        auto customer = std::make_shared<CustomerModel>(42, std::move(name), "", "Beast", "");
        return std::make_shared<CustomerOrderData>("ord_4_42", customer, std::move(items), gold, 21,
                                                   CustomerOrderCurrencyType::Gold, 0.0f);
    }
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
    const Case cases[] = {{0, 1, "0/1", false}, {1, 1, "1/1", true}, {3, 1, "3/1", true}, {1, 2, "1/2", false}};
    auto& c = card();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        CustomerOrderItemRequirement requirement(dough, k.required);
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
    c.Bind(order("Tobbo", 30, {{dough, 1}}));
    EXPECT_TRUE(c.Rows()[0].root.lock()->activeSelf());
    EXPECT_FALSE(c.Rows()[1].root.lock()->activeSelf());
}

TEST_F(OrderCards, ReadyAndNotReadyLooks) {
    auto& c = card();
    CustomerOrderItemRequirement met(dough, 1);
    met.CurrentCount = 1;
    c.Bind(order("Tobbo", 30, {met}));
    EXPECT_TRUE(c.IsReady());
    EXPECT_TRUE(c.BubbleBorder()->enabled());
    EXPECT_TRUE(sameColor(c.BubbleBorder()->color(), CustomerOrderCardUI::BorderReadyColor));
    EXPECT_TRUE(c.BubbleBackground()->enabled());
    EXPECT_TRUE(sameColor(c.BubbleBackground()->color(), CustomerOrderCardUI::BgReadyColor));
    EXPECT_TRUE(c.DeliverButton()->interactable());

    c.Bind(order("Tobbo", 30, {{dough, 1}}));
    EXPECT_FALSE(c.IsReady());
    EXPECT_FALSE(c.BubbleBorder()->enabled());
    EXPECT_FALSE(c.BubbleBackground()->enabled());
    EXPECT_TRUE(sameColor(c.BubbleBackground()->color(), CustomerOrderCardUI::BgNormalColor));
    EXPECT_FALSE(c.DeliverButton()->interactable());
}

TEST_F(OrderCards, TheRewardReadsInCompactFormAndTheExperienceAsPlusXp) {
    struct Case {
        int gold;
        const char* text;
    };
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
    EXPECT_EQ(c.NameText()->text().find('<'), std::string::npos);
    auto& popover = CustomerTooltipPopover::Build();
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
    step(228);  // 3.8 s
    EXPECT_TRUE(popover.IsShown());
    step(18);
    EXPECT_FALSE(popover.IsShown());
}

TEST(FloatingOrderReward, RisesPunchesAndFadesOnItsCurve) {
    const auto start = FloatingOrderRewardUI::PoseAt(0.0f);
    EXPECT_FLOAT_EQ(start.rise, 0.0f);
    EXPECT_NEAR(start.scale, 1.25f, 1e-3f);
    EXPECT_FLOAT_EQ(start.alpha, 1.0f);
    // Opaque for the first 0.57 s, the punch over at 0.4275 s.
    EXPECT_FLOAT_EQ(FloatingOrderRewardUI::PoseAt(0.56f).alpha, 1.0f);
    EXPECT_FLOAT_EQ(FloatingOrderRewardUI::PoseAt(0.43f).scale, 1.0f);
    EXPECT_NEAR(FloatingOrderRewardUI::PoseAt(0.4274f).scale, 1.0f, 0.01f);
    const auto end = FloatingOrderRewardUI::PoseAt(0.95f);
    EXPECT_FLOAT_EQ(end.rise, 110.0f);
    EXPECT_NEAR(end.alpha, 0.0f, 1e-5f);
    // Half way up in well under half the time: an ease-out.
    EXPECT_GT(FloatingOrderRewardUI::PoseAt(0.25f).rise, 55.0f);
    EXPECT_LT(FloatingOrderRewardUI::PoseAt(0.76f).alpha, 1.0f);
}

}  // namespace
