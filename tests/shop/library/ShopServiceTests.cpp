// The shop service over a fake backend: loads answered from memory, purchases and rerolls
// patching the held catalogue, the reward receiver called for on-device rewards only, and
// every failure turned into a result and an event.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "shop/core/ShopService.h"
#include "tests/shop/library/FakeShopBackend.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace Drevikon::Shop::Core;
using shop_tests::FakeRewardReceiver;
using shop_tests::FakeShopBackend;

// Puts a real ShopService between FakeShopBackend and FakeRewardReceiver and checks what it sends,
// holds and announces. A test loads this catalogue first, since purchases and rerolls patch the
// one being held, and then changes the backend's replies or failures between calls to steer the
// next answer. A failure set for a call name wins over its reply until it is removed. The
// service's events and the receiver's note go into one shared list, so their order can be compared
// as well as their number.
const char* kCatalog =
    R"({"wallet":{"gold_balance":5000,"virtual_tarnel_balance":20,"tarnel_balance":1},"listings":[)"
    R"({"id":"rot_a","category":"rotating","prices":[{"amount":100,"currency":"gold"}]},)"
    R"({"id":"rot_b","category":"rotating","prices":[{"amount":200,"currency":"gold"}]},)"
    R"({"id":"gold_c","category":"gold","prices":[{"amount":300,"currency":"gold"}]},)"
    R"({"id":"spec_d","category":"special","prices":[]}],)"
    R"("rotating_state":{"reroll_count_today":0,"rotating_listing_ids":["rot_b","ghost","rot_a"],)"
    R"("next_reroll_cost_gold":0,"purchased_listing_ids":[]}})";

// The fixture keeps both fakes under their concrete types, so that a test can go on changing
// replies and reading calls while the service uses the same objects through its interfaces.
class ShopServiceTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        backend = std::make_shared<FakeShopBackend>();
        receiver = std::make_shared<FakeRewardReceiver>();
        backend->replies["get_shop_catalog"] = kCatalog;
        service = std::make_unique<ShopService>(backend, receiver);
        service->OnCatalogUpdated().addListener([this](const CatalogPtr&) { events.push_back("catalog"); });
        service->OnPurchaseCompleted().addListener([this](const ShopPurchaseResultDTO&) { events.push_back("purchase"); });
        service->OnPurchaseFailed().addListener([this](const std::string& why) { events.push_back("failed: " + why); });
        service->OnRerollCompleted().addListener([this](const ShopRerollResultDTO&) { events.push_back("reroll"); });
        // The receiver writes to the same list as the listeners above, which makes it visible
        // whether a reward came before or after an event.
        receiver->order = &events;
    }
    // Gives null when the load brought no usable catalogue, even if the service still holds an
    // older one.
    CatalogPtr load(bool force = false) { return await(service->LoadCatalogAsync(6, force)); }
    static std::vector<std::string> idsOf(const std::vector<ShopListingDTO>& listings) {
        std::vector<std::string> ids;
        for (const auto& l : listings) ids.push_back(l.id);
        return ids;
    }
    // Looks the listing up in the current catalogue on each call, so a check after a purchase sees
    // the patched state. It needs a loaded catalogue, and the reference belongs to that catalogue,
    // so it should be used at once and not kept across another call to the service.
    const ShopListingDTO& listing(const std::string& id) {
        for (const auto& l : service->CurrentCatalog()->listings)
            if (l.id == id) return l;
        throw std::logic_error("no listing " + id);
    }

    std::shared_ptr<FakeShopBackend> backend;
    std::shared_ptr<FakeRewardReceiver> receiver;
    std::unique_ptr<ShopService> service;
    std::vector<std::string> events;
};

TEST_F(ShopServiceTest, ASecondLoadIsAnsweredFromMemoryUnlessForced) {
    ASSERT_TRUE(load());
    EXPECT_EQ(events, std::vector<std::string>{"catalog"});
    // The same pointer comes back, not an equal copy. The backend count and the number of events
    // also stay at one, so listeners are not told of a load that changed nothing.
    EXPECT_EQ(load(), service->CurrentCatalog());
    EXPECT_EQ(backend->count("get_shop_catalog"), 1);
    EXPECT_EQ(events.size(), 1u);
    ASSERT_TRUE(load(true));
    EXPECT_EQ(backend->count("get_shop_catalog"), 2);
    EXPECT_EQ(events.size(), 2u);
    EXPECT_FALSE(service->IsLoading());
}

TEST_F(ShopServiceTest, AnEmptyOrFailedLoadKeepsTheHeldCatalogue) {
    const CatalogPtr first = load();
    ASSERT_TRUE(first);
    // An empty reply and a failed call are both tried. The load itself returns null in each case,
    // while the held pointer stays the one from the first load.
    backend->replies["get_shop_catalog"] = "";
    EXPECT_FALSE(load(true));
    EXPECT_EQ(service->CurrentCatalog(), first);
    backend->failures["get_shop_catalog"] = "down";
    EXPECT_FALSE(load(true));
    EXPECT_EQ(service->CurrentCatalog(), first);
    // The loading flag has to drop on the failing path too, not only after a good load.
    EXPECT_FALSE(service->IsLoading());
}

TEST_F(ShopServiceTest, TheRotatingTabFollowsTheRotationAndTheOthersTheirCategory) {
    ASSERT_TRUE(load());
    // The rotation names rot_b, ghost and rot_a. No listing is called ghost, so it is skipped, and
    // rot_b comes first although the catalogue lists rot_a before it.
    EXPECT_EQ(idsOf(service->GetListingsForCategory(ShopCategory::Rotating)), (std::vector<std::string>{"rot_b", "rot_a"}));
    EXPECT_EQ(idsOf(service->GetListingsForCategory(ShopCategory::Gold)), std::vector<std::string>{"gold_c"});
    EXPECT_EQ(idsOf(service->GetListingsForCategory(ShopCategory::Special)), std::vector<std::string>{"spec_d"});
    EXPECT_TRUE(service->GetListingsForCategory(ShopCategory::Tarnel).empty());
}

TEST_F(ShopServiceTest, BuyingARotatingListingMarksItSoldOutOnceAndSendsTheCurrencyInLowerCase) {
    ASSERT_TRUE(load());
    backend->replies["execute_shop_purchase"] =
        R"({"success":true,"listing_id":"rot_a","reward_type":"shared_item","new_wallet":{"gold_balance":4900}})";
    // The same listing is bought twice on purpose: the purchased ids below must still hold a
    // single rot_a.
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(await(service->PurchaseListingAsync("rot_a", "GOLD", 6)).success);
    EXPECT_TRUE(listing("rot_a").is_sold_out);
    EXPECT_EQ(service->CurrentCatalog()->rotating_state->purchased_listing_ids, std::vector<std::string>{"rot_a"});
    EXPECT_EQ(service->CurrentCatalog()->wallet->gold_balance, 4900);
    // The parameters are read by position, so their order is fixed here: listing id, currency,
    // then the number as a 64-bit integer. std::get throws if a value was sent as another type.
    const auto& sent = backend->calls.back().parameters;
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].first, "p_listing_id");
    EXPECT_EQ(std::get<std::string>(sent[1].second), "gold");
    EXPECT_EQ(std::get<std::int64_t>(sent[2].second), 6);
    EXPECT_TRUE(receiver->payloads.empty()) << "a shared item is the backend's to give";

    backend->replies["execute_shop_purchase"] = R"({"success":true,"listing_id":"gold_c","reward_type":"shared_item"})";
    EXPECT_TRUE(await(service->PurchaseListingAsync("gold_c", "gold", 6)).success);
    // A listing outside the rotation can be bought again, so a successful purchase does not mark
    // it. This reply has no wallet either, and the purchase still succeeds.
    EXPECT_FALSE(listing("gold_c").is_sold_out);
}

TEST_F(ShopServiceTest, AnOnDeviceRewardIsAppliedBeforeThePurchaseIsAnnounced) {
    ASSERT_TRUE(load());
    // Drops the event from the load, so the comparison below covers the purchase alone.
    events.clear();
    backend->replies["execute_shop_purchase"] =
        R"({"success":true,"listing_id":"gold_c","reward_type":"game_asset","reward_payload":{"energy":30}})";
    EXPECT_TRUE(await(service->PurchaseListingAsync("gold_c", "gold", 6)).success);
    EXPECT_EQ(receiver->payloads, std::vector<std::string>{R"({"energy":30})"});
    // The reward must come first, so that whoever listens for the purchase already finds it
    // applied. The catalogue event follows last.
    EXPECT_EQ(events, (std::vector<std::string>{"reward", "purchase", "catalog"}));
}

TEST_F(ShopServiceTest, EveryFailedPurchaseIsReportedAndChangesNothing) {
    ASSERT_TRUE(load());
    struct Case {
        const char* name;
        const char* reply;
        const char* failure;  // the call fails with this, when set
        const char* event;
    };
    // A refusal is announced with the service's general message, not the reply's own error text,
    // and a success nested in a listing is still a refusal. When the call itself fails, the
    // failure's message is passed on as it is.
    const Case cases[] = {
        {"refused", R"({"success":false,"error":"insufficient_funds"})", nullptr, "failed: Error desconocido en la compra"},
        {"a nested success", R"({"success":false,"listing":{"id":"rot_a","success":true}})", nullptr,
         "failed: Error desconocido en la compra"},
        {"no answer", "", "the shop did not answer", "failed: the shop did not answer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        backend->replies["execute_shop_purchase"] = c.reply;
        if (c.failure) backend->failures["execute_shop_purchase"] = c.failure;
        const auto result = await(service->PurchaseListingAsync("rot_a", "gold", 6));
        EXPECT_FALSE(result.success);
        // Exactly one event: a failed purchase must not announce a catalogue change as well.
        EXPECT_EQ(events, std::vector<std::string>{c.event});
        EXPECT_FALSE(listing("rot_a").is_sold_out);
        EXPECT_TRUE(receiver->payloads.empty());
        // A failure left in place would override the reply of any row added after this one.
        backend->failures.clear();
    }
    const auto invalid = await(service->PurchaseListingAsync("", "gold", 6));
    // An empty id has its own message, carried in the result, and does not get the general one.
    EXPECT_EQ(invalid.error_message, "ID de oferta invalido");
}

TEST_F(ShopServiceTest, ARerollReplacesTheRotationAndClearsTheSoldOutMarks) {
    ASSERT_TRUE(load());
    // A reply without a wallet or a reward type is enough for a success. Buying first gives the
    // reroll a sold-out mark to clear.
    backend->replies["execute_shop_purchase"] = R"({"success":true,"listing_id":"rot_a"})";
    ASSERT_TRUE(await(service->PurchaseListingAsync("rot_a", "gold", 6)).success);
    backend->replies["reroll_rotating_shop"] =
        R"({"success":true,"cost_paid_gold":0,"new_gold_balance":4800,"reroll_count_today":1,)"
        R"("next_reroll_cost_gold":500,"rotating_listing_ids":["rot_a"],"purchased_listing_ids":[]})";
    events.clear();
    EXPECT_TRUE(await(service->RerollRotatingShopAsync(6)).success);
    EXPECT_EQ(events, (std::vector<std::string>{"reroll", "catalog"}));
    EXPECT_FALSE(listing("rot_a").is_sold_out);
    EXPECT_EQ(service->CurrentCatalog()->wallet->gold_balance, 4800);
    // The reroll reply brings only a gold balance, so the other currencies must keep their
    // amounts: gold goes to 4800 while virtual tarnel stays at the loaded 20.
    EXPECT_EQ(service->CurrentCatalog()->wallet->virtual_tarnel_balance, 20);
    EXPECT_EQ(service->CurrentCatalog()->rotating_state->next_reroll_cost_gold, 500);
    EXPECT_EQ(idsOf(service->GetListingsForCategory(ShopCategory::Rotating)), std::vector<std::string>{"rot_a"});

    events.clear();
    backend->replies["reroll_rotating_shop"] = R"({"success":false})";
    EXPECT_FALSE(await(service->RerollRotatingShopAsync(6)).success);
    backend->failures["reroll_rotating_shop"] = "down";
    EXPECT_EQ(await(service->RerollRotatingShopAsync(6)).error_message, "down");
    // Neither the refusal nor the failed call raises an event, unlike a purchase, so a caller has
    // to look at the returned result to notice either one.
    EXPECT_TRUE(events.empty()) << "a failed reroll is silent";
}

TEST_F(ShopServiceTest, AServiceNeedsABackend) {
    // Only the backend is required. A service without a receiver is allowed, and the glue tests
    // build theirs that way.
    EXPECT_THROW(ShopService(nullptr, nullptr), std::invalid_argument);
}

}  // namespace
