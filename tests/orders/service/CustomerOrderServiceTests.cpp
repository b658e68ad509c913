// The order service on a screenless board: the day's orders, recounts, deliveries and their
// replacements, and the snapshot round trip.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/services/IBuildingLevelsService.h"
#include "orders/model/SnapshotOrdersData.h"
#include "orders/service/OrderRewards.h"
#include "tests/board/support/ChainConfigs.h"
#include "tests/orders/support/OrdersRig.h"

namespace orders_tests {
namespace {

using Drevikon::Core::Saves::SnapshotOrdersData;
using Drevikon::Orders::CustomerOrderPtr;

// Runs the order service on a board without a screen and checks the life of an order: drawn from
// the day's seed, recounted against the board, delivered for pay, replaced after a delay, and
// saved or restored. Tests start the service with a chosen recipe list, put elements on the board,
// step frames so that the recount runs, and then deliver. The customer pool is shared between
// services, so its pity and served ids carry over unless a test resets them. Recipe tiers come
// from the number that starts the asset name, and they fix the rewards.
class OrderService : public OrdersRig {
protected:
    std::vector<Elements::ElementConfigPtr> recipes = {kind("k1", "01_Flour_Pinch"), kind("k2", "02_Flour_Sack"),
                                                       kind("k3", "03_Dough_Ball"), kind("k4", "04_Bread_Roll")};

    // Holds what must repeat when an order is drawn again. The customer is covered through the
    // order id, which contains the customer's id.
    struct Drawn {
        std::string id;
        std::vector<std::string> items;
        int gold, exp;
        bool operator==(const Drawn&) const = default;
    };
    // Copies plain values out of the orders, so the result can still be compared after the service
    // has been destroyed.
    static std::vector<Drawn> drawn(const CustomerOrderService& s) {
        std::vector<Drawn> out;
        for (const auto& o : s.ActiveOrders()) {
            Drawn d{o->OrderId, {}, o->RewardGold, o->RewardExp};
            for (const auto& r : o->Requirements) d.items.push_back(r.RequiredElement->Id());
            out.push_back(d);
        }
        return out;
    }
    // Adds the tier's pay once for each requirement and does not look at RequiredCount. That fits
    // drawn orders, which ask for one of each item, but not an imported order asking for two.
    static int rewardOf(const std::vector<Drevikon::Orders::CustomerOrderItemRequirement>& reqs, bool gold) {
        int sum = 0;
        for (const auto& r : reqs) {
            const int t = Drevikon::Orders::OrderRewards::TierFromAssetName(r.RequiredElement->AssetName);
            sum += gold ? Drevikon::Orders::OrderRewards::GoldForTier(t) : Drevikon::Orders::OrderRewards::ExperienceForTier(t);
        }
        return sum;
    }
};

TEST_F(OrderService, StartsWithThreeOrdersOfOneOrTwoDistinctItemsPaidByTier) {
    auto& service = startService(recipes);
    ASSERT_EQ(service.ActiveOrders().size(), 3u);
    for (const auto& order : service.ActiveOrders()) {
        ASSERT_GE(order->Requirements.size(), 1u);
        ASSERT_LE(order->Requirements.size(), 2u);
        if (order->Requirements.size() == 2) {
            // Two requirements must name different elements, so a service with a single recipe
            // makes orders of exactly one item.
            EXPECT_NE(order->Requirements[0].RequiredElement, order->Requirements[1].RequiredElement);
        }
        EXPECT_EQ(order->RewardGold, rewardOf(order->Requirements, true));
        EXPECT_EQ(order->RewardExp, rewardOf(order->Requirements, false));
        EXPECT_EQ(order->RewardCurrency, Drevikon::Orders::CustomerOrderCurrencyType::Gold);
    }
}

TEST_F(OrderService, TheFirstOrderIdCarriesNonceFourAndTheCustomersId) {
    auto& service = startService(recipes);
    const auto& first = service.ActiveOrders().front();
    // The own-creature roll brings the day's generator to nonce 3 and the draw of a customer from
    // the roster to 4, the value the id carries.
    EXPECT_EQ(first->OrderId, "ord_4_" + std::to_string(first->Customer->MorbleId));
}

TEST_F(OrderService, WithAnEmptyPoolTheFirstOrderIsTheGuestsWithNonceThree) {
    CustomerPoolManager::SetSandboxSession(false);  // no client, no sandbox: no roster
    auto& service = startService(recipes);
    // The guest stands in without a draw, so the nonce stays at the 3 left by the own-creature
    // roll.
    EXPECT_EQ(service.ActiveOrders().front()->OrderId, "ord_3_999999");
}

TEST_F(OrderService, OneDateGivesOneStreamAndAnotherDateAnother) {
    auto& first = startService(recipes);
    const auto day1 = drawn(first);
    first.gameObject().destroy();
    // Lets the destruction finish before a second service starts on the same board.
    step();
    // The served ids live in the shared pool and cause retries, which use up draws. Without the
    // reset the second run would get a different stream although the date is the same.
    CustomerPoolManager::Instance().ResetForTests();
    auto& again = startService(recipes);
    EXPECT_EQ(drawn(again), day1);
    again.gameObject().destroy();
    step();
    CustomerPoolManager::Instance().ResetForTests();
    // 86,400,000 milliseconds are one day, so the date that seeds the orders moves on by one.
    clock->setUtcUnixMilliseconds(NewYear2025Ms + 86'400'000);
    auto& nextDay = startService(recipes);
    EXPECT_NE(drawn(nextDay), day1);
}

TEST_F(OrderService, RecountsOneFrameAfterABoardChangeAndIgnoresBlockedElements) {
    // With one recipe, all three orders ask for the same element, and a single element on the
    // board is enough to change their counts.
    auto& service = startService({recipes[2]});
    ASSERT_FALSE(service.ActiveOrders().empty());
    put(recipes[2], {1, 1}, /*blocked*/ true);
    step(2);
    EXPECT_EQ(service.ActiveOrders()[0]->Requirements[0].CurrentCount, 0);
    put(recipes[2], {1, 2});
    EXPECT_EQ(service.ActiveOrders()[0]->Requirements[0].CurrentCount, 0) << "counted before the next frame";
    step(2);
    // Counts are not reserved: every order asking for it sees the one element.
    for (const auto& order : service.ActiveOrders()) EXPECT_EQ(order->Requirements[0].CurrentCount, 1);
}

TEST_F(OrderService, DeliveryRemovesTheItemsPaysOnceSavesAndIsReplacedAfterThreeSeconds) {
    auto& service = startService({recipes[2]});
    put(recipes[2], {0, 0});
    // The blocked twin must be neither counted nor taken, so one free element is all that pays for
    // this order.
    put(recipes[2], {0, 1}, true);
    step(2);
    const auto order = service.ActiveOrders()[0];
    ASSERT_TRUE(order->IsAllFulfilled());
    const int gold = user->SoftCurrency().Value(), exp = user->Experience().Value();
    std::vector<std::string> fulfilled;
    service.OnOrderFulfilled.add([&](CustomerOrderPtr o) { fulfilled.push_back(o->OrderId); });
    ASSERT_TRUE(service.TryFulfillOrder(order));
    EXPECT_FALSE(board->FieldElements.contains({0, 0}));
    EXPECT_TRUE(board->FieldElements.contains({0, 1})) << "a blocked element is never consumed";
    // One tier 3 item pays 60 gold and 28 experience.
    EXPECT_EQ(user->SoftCurrency().Value(), gold + 60);
    EXPECT_EQ(user->Experience().Value(), exp + 28);
    ASSERT_FALSE(saves->requests.empty());
    // The board and the profile both changed, so the save request carries both flags. A forced
    // delivery leaves the board alone and asks for the profile only.
    EXPECT_EQ(saves->requests.back(), Blendora::Core::Saves::GameSaveType::Field | Blendora::Core::Saves::GameSaveType::User);
    EXPECT_EQ(fulfilled, std::vector<std::string>{order->OrderId});
    EXPECT_EQ(service.ActiveOrders().size(), 2u);

    // A second delivery of the same record pays nothing.
    put(recipes[2], {2, 2});
    step(2);
    EXPECT_FALSE(service.TryFulfillOrder(order));
    EXPECT_EQ(user->SoftCurrency().Value(), gold + 60);
    EXPECT_TRUE(board->FieldElements.contains({2, 2}));

    // With the two frames stepped above, about 2.93 s have passed since the delivery, just short
    // of the 3 s delay. The next 0.2 s bring the total to about 3.13 s, and the replacement is
    // there.
    runFor(2.9);
    EXPECT_EQ(service.ActiveOrders().size(), 2u);
    runFor(0.2);
    EXPECT_EQ(service.ActiveOrders().size(), 3u);
}

TEST_F(OrderService, TwoOrdersForOneItemTheSecondDeliveryBeforeTheRecountFails) {
    auto& service = startService({recipes[0]});
    ASSERT_GE(service.ActiveOrders().size(), 2u);
    put(recipes[0], {3, 3});
    step(2);
    auto first = service.ActiveOrders()[0], second = service.ActiveOrders()[1];
    // Takes the one element that both orders had counted. No frame passes before the second
    // attempt, so the second order still shows a count of 1.
    ASSERT_TRUE(service.TryFulfillOrder(first));
    engine::LogCapture log;
    // Delivery has to look at the board itself, since the stored count is out of date. The failed
    // attempt also corrects that count to 0.
    EXPECT_FALSE(service.TryFulfillOrder(second));
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "missing unblocked items for requirement 01_Flour_Pinch."));
    EXPECT_EQ(second->Requirements[0].CurrentCount, 0);
}

TEST_F(OrderService, ForcedDeliveryPaysWithoutTakingFromTheBoard) {
    auto& service = startService({recipes[1]});
    put(recipes[1], {4, 4});
    const auto order = service.ActiveOrders()[0];
    // Read before the delivery, because the check is on the difference: one tier 2 item pays 30.
    const int gold = user->SoftCurrency().Value();
    EXPECT_TRUE(service.ForceFulfillOrder(order));
    EXPECT_EQ(user->SoftCurrency().Value(), gold + 30);
    EXPECT_TRUE(board->FieldElements.contains({4, 4}));
    EXPECT_EQ(saves->requests.back(), Blendora::Core::Saves::GameSaveType::User);
    // The record is spent after the first delivery, so forcing it again must not pay twice.
    EXPECT_FALSE(service.ForceFulfillOrder(order));
}

TEST_F(OrderService, AnOrderPassedStraightFromTheActiveListIsTheOneReportedDelivered) {
    auto& service = startService({recipes[1]});
    put(recipes[1], {4, 4});
    step(2);
    for (bool forced : {true, false}) {
        SCOPED_TRACE(forced ? "forced" : "from the board");
        ASSERT_GE(service.ActiveOrders().size(), 2u);
        // Holds its own share of the order, so the expected id can be read after the list has
        // dropped the entry.
        const CustomerOrderPtr front = service.ActiveOrders()[0];
        std::vector<std::string> reported;
        // The listener writes to a list that lives for one pass of the loop, so it is removed
        // again before that list goes out of scope. The argument matters here: if the service kept
        // referring to the list's element while erasing it, the next order would be reported
        // instead.
        const auto token = service.OnOrderFulfilled.add([&](CustomerOrderPtr o) { reported.push_back(o->OrderId); });
        // The caller hands over the list's own element, which the delivery takes out of the list.
        ASSERT_TRUE(forced ? service.ForceFulfillOrder(service.ActiveOrders()[0]) : service.TryFulfillOrder(service.ActiveOrders()[0]));
        service.OnOrderFulfilled.remove(token);
        EXPECT_EQ(reported, std::vector<std::string>{front->OrderId});
        if (!forced) break;
        // Prepares the second pass, which delivers from the board and therefore needs a free
        // element and a recount first.
        put(recipes[1], {4, 5});
        step(2);
    }
}

// The same rig without a user profile, for the case where a delivery has nobody to pay.
class OrderServiceWithoutProfile : public OrderService {
protected:
    void SetUp() override {
        // Must be set before the base set-up runs, because that is where the rig decides whether
        // to provide a profile.
        withUser = false;
        OrderService::SetUp();
    }
};

TEST_F(OrderServiceWithoutProfile, DeliveryIsRefusedBeforeAnythingLeavesTheBoard) {
    auto& service = startService({recipes[2]});
    put(recipes[2], {0, 0});
    step(2);
    const auto order = service.ActiveOrders()[0];
    ASSERT_TRUE(order->IsAllFulfilled());
    // The order is fully covered by the board, so the missing profile is what stops it. The item
    // and the order must both survive, as the player would otherwise lose them without pay.
    EXPECT_FALSE(service.TryFulfillOrder(order));
    EXPECT_TRUE(board->FieldElements.contains({0, 0}));
    EXPECT_EQ(service.ActiveOrders().size(), 3u);
}

TEST_F(OrderService, AGenerationBeforeStartUpIsRefused) {
    auto& object = engine::GameObject::create("Orders");
    auto& service = object.add<CustomerOrderService>();  // awake only: start runs with the next frame
    engine::LogCapture log;
    // The refusal is logged during the call itself, so the test needs neither to await the task
    // nor to step a frame.
    auto generation = service.GenerateAndAddOrderAsync();
    EXPECT_TRUE(service.ActiveOrders().empty());
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "before start-up"));
}

// The mall's building levels as the orders see them through the container.
class FixedBuildingLevels final : public Blendora::Core::Services::IBuildingLevelsService {
public:
    explicit FixedBuildingLevels(std::map<std::string, int, std::less<>> levels) : _levels(std::move(levels)) {}
    // A building that is not in the map has level 0, which the recipe lookup treats as not
    // standing. The map's transparent comparison lets it search by string_view without building a
    // string.
    int GetBuildingLevel(std::string_view buildingId) const override {
        const auto it = _levels.find(buildingId);
        return it == _levels.end() ? 0 : it->second;
    }

private:
    std::map<std::string, int, std::less<>> _levels;
};

TEST_F(OrderService, RecipesComeFromThePoolsOfTheBuildingsThatStand) {
    auto& object = engine::GameObject::create("Orders");
    auto& service = object.add<CustomerOrderService>();
    // The first recipe belongs to two buildings on purpose, to show that a recipe shared by pools
    // is listed once.
    service.SetBuildingRecipePools({{"Building_01_Restaurant", {recipes[0]}},
                                    {"Building_02_Shop", {recipes[1]}},
                                    {"Building_03_Bakery", {recipes[2], recipes[0]}}});
    struct Case {
        const char* name;
        std::optional<std::map<std::string, int, std::less<>>> levels;  // none: no mall bound
        std::vector<std::string> eligible;
    };
    // In the second case a mall is bound but does not know the restaurant, so its level is 0 and
    // its pool drops out. The default to the restaurant holds only when no mall is bound. In the
    // third case the bakery offers k3 and k1 again, and k1 keeps its first place, which gives k1,
    // k3.
    const Case cases[] = {
        {"without a mall only the restaurant's pool counts", std::nullopt, {"k1"}},
        {"the mall's levels decide", std::map<std::string, int, std::less<>>{{"Building_02_Shop", 2}}, {"k2"}},
        {"a pool's recipes are taken once",
         std::map<std::string, int, std::less<>>{{"Building_01_Restaurant", 1}, {"Building_03_Bakery", 1}},
         {"k1", "k3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The container keeps its binding between cases, so the old one is dropped first. A case
        // without levels must find none at all.
        if (DiContainer::Has<Blendora::Core::Services::IBuildingLevelsService>())
            DiContainer::Drop<Blendora::Core::Services::IBuildingLevelsService>();
        if (c.levels)
            DiContainer::RegisterInstance<Blendora::Core::Services::IBuildingLevelsService>(
                std::make_shared<FixedBuildingLevels>(*c.levels));
        std::vector<std::string> eligible;
        for (const auto& recipe : service.GetEligibleOrderRecipes()) eligible.push_back(recipe->Id());
        EXPECT_EQ(eligible, c.eligible);
    }
}

TEST_F(OrderService, OverlappingGenerationsNeverPassTheCap) {
    auto& service = startService(recipes);
    ASSERT_EQ(service.ActiveOrders().size(), 3u);
    // Frees one slot and also schedules this delivery's own replacement, a sixth claim on that
    // slot.
    service.ForceFulfillOrder(service.ActiveOrders()[0]);
    // A refresh-like burst: five generations asked for at once with one free slot.
    for (int i = 0; i < 5; ++i) engine::Tasks::run(service.GenerateAndAddOrderAsync());
    step(5);
    EXPECT_EQ(service.ActiveOrders().size(), 3u);
    // Long enough for the delayed replacement to come due after 3 s. It finds the list full and
    // must not add a fourth order.
    runFor(4.0);
    EXPECT_EQ(service.ActiveOrders().size(), 3u);
}

TEST_F(OrderService, RefreshReplacesEveryOrder) {
    auto& service = startService(recipes);
    const auto before = drawn(service);
    int changes = 0;
    service.OnActiveOrdersChanged.add([&] { ++changes; });
    // The service is passed as a parameter and not captured: the parameter lives in the
    // coroutine's frame, while captures would end with the temporary lambda. The returned true
    // gives awaitTask a value to report.
    ASSERT_TRUE(awaitTask([](CustomerOrderService& s) -> engine::Task<bool> {
        co_await s.RefreshAllOrdersAsync();
        co_return true;
    }(service)));
    EXPECT_EQ(service.ActiveOrders().size(), 3u);
    EXPECT_NE(drawn(service), before);
    EXPECT_GE(changes, 1);
}

TEST_F(OrderService, SnapshotRoundTripKeepsOrdersAndPity) {
    auto& service = startService(recipes);
    // The pity belongs to the shared pool and not to the service, yet the snapshot has to carry
    // it.
    CustomerPoolManager::Instance().PityCounter = 17;
    const SnapshotOrdersData saved = service.GetActiveOrdersSnapshot();
    ASSERT_EQ(saved.orders.size(), 3u);
    EXPECT_EQ(saved.pityCounter, 17);
    EXPECT_EQ(saved.orders[1].slotIndex, 1);
    const auto json = Drevikon::Core::Saves::ToJson(saved);
    // The order of members is checked as well: the orders come first in the text, and an order
    // starts with its id.
    EXPECT_EQ(json.begin().key(), "orders");
    EXPECT_EQ(json["orders"][0].begin().key(), "orderId");
    const auto read = Drevikon::Core::Saves::SnapshotOrdersFromJson(json);
    // Cleared so that the 17 checked below can come only from the snapshot.
    CustomerPoolManager::Instance().PityCounter = 0;
    service.ApplyOrdersSnapshot(&read);
    ASSERT_EQ(service.ActiveOrders().size(), 3u);
    EXPECT_EQ(CustomerPoolManager::Instance().PityCounter, 17);
    // Ids are left out of the comparison, because an imported order gets this session's part added
    // to its id.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(service.ActiveOrders()[i]->RewardGold, saved.orders[i].rewardGold);
        EXPECT_EQ(service.ActiveOrders()[i]->Requirements.size(), saved.orders[i].requirements.size());
    }
}

TEST_F(OrderService, AnEmptySnapshotKeepsTheCurrentOrdersAndPity) {
    auto& service = startService(recipes);
    const auto before = drawn(service);
    CustomerPoolManager::Instance().PityCounter = 4;
    SnapshotOrdersData empty;
    // A pity that differs from the current one shows that a snapshot without orders is passed over
    // as a whole, not just for its orders. The null snapshot is treated the same way.
    empty.pityCounter = 99;
    service.ApplyOrdersSnapshot(&empty);
    service.ApplyOrdersSnapshot(nullptr);
    EXPECT_EQ(drawn(service), before);
    EXPECT_EQ(CustomerPoolManager::Instance().PityCounter, 4);
}

TEST_F(OrderService, AnImportedOrdersRewardsFollowItsTiersAndItsCountIsAtLeastOne) {
    auto& service = startService(recipes);
    SnapshotOrdersData data;
    // The saved count of 0 is raised to 1 and the saved amounts are ignored: one tier 3 item pays
    // 60 and 28 whatever the save says.
    data.orders.push_back({"ord_9_1", 0, {42, "Zed", "", "Bird", ""}, true, {{"k3", 0}}, 999999, 999999, true});
    // The unknown recipe is dropped and the order lives on with the other one. Two tier 2 items
    // pay 2 x 30 = 60 gold and 2 x 14 = 28 experience, in place of the negative amounts.
    data.orders.push_back({"ord_9_2", 1, {43, "Yo", "", "Bird", ""}, true, {{"k2", 2}, {"unknown", 1}}, -5, -5, false});
    service.ApplyOrdersSnapshot(&data);
    ASSERT_EQ(service.ActiveOrders().size(), 2u);
    const auto& a = *service.ActiveOrders()[0];
    EXPECT_EQ(a.Requirements[0].RequiredCount, 1);
    EXPECT_FALSE(a.IsAllFulfilled()) << "an order of zero items would be paid for nothing";
    EXPECT_EQ(a.RewardGold, 60);
    EXPECT_EQ(a.RewardExp, 28);
    const auto& b = *service.ActiveOrders()[1];
    ASSERT_EQ(b.Requirements.size(), 1u);
    EXPECT_EQ(b.RewardGold, 60);  // two tier-2 items
    EXPECT_EQ(b.RewardExp, 28);
}

TEST_F(OrderService, ImportedIdsGainThisSessionsPartSoTheyNeverMeetTheDaysNewIds) {
    auto& service = startService(recipes);
    // A date gives the same stream of ids each time, so an order saved earlier that day can carry
    // an id that this session also draws.
    const std::string generatedId = service.ActiveOrders()[0]->OrderId;
    SnapshotOrdersData data;
    data.orders.push_back({generatedId, 0, {42, "Zed", "", "Bird", ""}, true, {{"k1", 1}}, 15, 7, false});
    // The part after the tilde comes from another session. It is removed before the new one is
    // added, so ids do not grow with repeated saving and loading.
    data.orders.push_back({generatedId + "~oldsession", 1, {42, "Zed", "", "Bird", ""}, true, {{"k1", 1}}, 15, 7, false});
    service.ApplyOrdersSnapshot(&data);
    ASSERT_EQ(service.ActiveOrders().size(), 2u);
    EXPECT_EQ(service.ActiveOrders()[0]->OrderId, generatedId + "~" + service.SessionTag());
    // Both imports share the same base id once the old part is gone, and they must still end up
    // different.
    EXPECT_NE(service.ActiveOrders()[1]->OrderId, service.ActiveOrders()[0]->OrderId);
    EXPECT_EQ(service.ActiveOrders()[1]->OrderId.find("oldsession"), std::string::npos);
}

TEST_F(OrderService, AnImportedCustomerWithoutIdTakesTheNumberInItsName) {
    auto& service = startService(recipes);
    SnapshotOrdersData data;
    // An id of 0 counts as missing, so 42 is read from the name "Morble #42". The empty genes are
    // replaced by the default as well.
    data.orders.push_back({"ord_1_0", 0, {0, "Morble #42", "", "Bird", ""}, true, {{"k1", 1}}, 15, 7, false});
    // An order with nothing filled in is repaired and not dropped, so the list keeps its two
    // entries.
    data.orders.push_back({"ord_1_0b", 1, {}, false, {}, 0, 0, false});
    service.ApplyOrdersSnapshot(&data);
    ASSERT_EQ(service.ActiveOrders().size(), 2u);
    EXPECT_EQ(service.ActiveOrders()[0]->Customer->MorbleId, 42);
    EXPECT_EQ(service.ActiveOrders()[0]->Customer->Genes, std::string(Drevikon::Orders::DefaultCustomerGenes));
    // No customer and no requirement: a pool customer and the first eligible recipe.
    EXPECT_GT(service.ActiveOrders()[1]->Customer->MorbleId, 0);
    ASSERT_EQ(service.ActiveOrders()[1]->Requirements.size(), 1u);
    EXPECT_EQ(service.ActiveOrders()[1]->Requirements[0].RequiredElement, recipes[0]);
}

TEST_F(OrderService, WithoutRecipesNoOrderIsMadeAndTheMissingListIsLogged) {
    // Capture starts before the service does, because the missing list is reported during
    // start-up.
    engine::LogCapture log;
    auto& service = startService({});
    EXPECT_TRUE(service.ActiveOrders().empty());
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "'allowedOrderRecipes' esta vacia"));
}

// The board's configs knowing the first kind the shipped order pool names.
class ShippedRecipeConfigs final : public board_test::ChainConfigs {
public:
    // Must match the first recipe in the shipped order pool. If that pool changes its first entry,
    // this id has to follow, or the snapshot test no longer finds its recipe.
    static constexpr const char* FirstShippedRecipe = "a90b3fcf-f41c-5393-8146-29b53c0b3081";
    ShippedRecipeConfigs() {
        auto kind = board_test::makeKind(FirstShippedRecipe);
        // The leading 05 makes this a tier 5 item, which the reward check relies on.
        kind->AssetName = "05_Shipped_Recipe";  // out of the tiers the fallback list takes
        addChain("shipped", {kind});
    }
};

TEST_F(OrderService, ASnapshotAppliedBeforeStartUpReadTheRecipesKeepsWhatItsOrdersAsk) {
    const auto configs = std::make_shared<ShippedRecipeConfigs>();
    // Bound before the service is created, so the saved recipe id can be resolved when the
    // snapshot is applied.
    DiContainer::RegisterInstance<Blendora::Core::Services::IConfigsService>(configs);
    auto& service = engine::GameObject::create("Orders").add<CustomerOrderService>();
    SnapshotOrdersData data;
    data.orders.push_back({"ord_5_1001", 0, {1001, "Tobbo Guard", "", "Beast", ""}, true,
                           {{ShippedRecipeConfigs::FirstShippedRecipe, 1}}, 30, 14, false});
    // No frame has run since the service was added, so its start-up has not read any recipes.
    // Applying the snapshot has to find them itself, or the requirement would be lost or swapped
    // for another recipe.
    service.ApplyOrdersSnapshot(&data);
    ASSERT_EQ(service.ActiveOrders().size(), 1u);
    const auto& order = *service.ActiveOrders()[0];
    ASSERT_EQ(order.Requirements.size(), 1u);
    EXPECT_EQ(order.Requirements[0].RequiredElement->Id(), ShippedRecipeConfigs::FirstShippedRecipe);
    // The saved 30 is replaced by the tier's own pay, as for other imported orders.
    EXPECT_EQ(order.RewardGold, 240);  // tier 5
}

}  // namespace
}  // namespace orders_tests
