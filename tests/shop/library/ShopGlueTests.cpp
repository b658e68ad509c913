// The shop's glue without the game: the built-in replies as the readers take them, the
// provider's choice between them and the backend, the reward receiver, and the card's number
// text.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "board/services/user/UserServiceModel.h"
#include "core/di/DiContainer.h"
#include "roster/materials/PlayerMaterialsInventory.h"
#include "shop/core/ShopService.h"
#include "shop/integration/PellucineShopRewardReceiver.h"
#include "shop/integration/ShopGameLinks.h"
#include "shop/integration/SupabaseShopBackendProvider.h"
#include "shop/ui/ShopCardView.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace Drevikon::Shop;
using Blendora::SimpleDI::DiContainer;
using Core::ShopCategory;
using Integration::PellucineShopRewardReceiver;
using Integration::ShopGameLinks;
using Integration::SupabaseShopBackendProvider;

// Runs the shop's provider, its service and the reward receiver on hooks installed through
// ShopGameLinks::Set, then compares the replies and the state they leave. A test sets its links
// first, because the session kind, the user id, the player's wallet and the dirty mark all come
// from them. Requests then go either straight to the provider, for the raw reply text, or through
// a ShopService that parses the reply and patches the catalogue it holds. Rewards go straight to
// the receiver, whose effect is read from the user model or the materials inventory.
std::vector<std::string> idsOf(const std::vector<Core::ShopListingDTO>& listings) {
    std::vector<std::string> ids;
    for (const auto& l : listings) ids.push_back(l.id);
    return ids;
}

class ShopGlue : public testing_support::EngineFixture {
protected:
    // A session that is online and signed in as the user, without a reachable client.
    static void onlineAs(const std::string& userId) {
        // Starts from an empty set of links, so playerWallet stays unset. The offline catalogue
        // can therefore be compared word for word with the built-in text.
        ShopGameLinks links;
        links.sandboxSession = [] { return false; };
        // The id is captured by value because the hook is called after this function has returned.
        links.sessionUserId = [userId] { return std::optional<std::string>(userId); };
        ShopGameLinks::Set(links);
    }
    // Each call uses a new provider, so a reply cannot depend on an earlier call. It suits only
    // calls that finish at once with a text; the failing offline purchase goes to a provider
    // directly, where hasError can be checked.
    std::string call(const std::string& name, Core::ShopRpcParameters parameters = {}) {
        SupabaseShopBackendProvider provider;
        auto task = provider.CallRpcAsync(name, std::move(parameters));
        EXPECT_TRUE(task.isDone());
        return task.result();
    }
};

// Amounts below 10,000 are written in full with a comma, from there in K, and from a million in M,
// with one decimal that is dropped when it is zero. The unit follows the amount before rounding:
// 999999 is 999.999 thousand, which rounds to 1000K and does not move up to 1M. A half rounds up,
// so 1.25 million reads 1.3M.
TEST(ShopCardNumbers, ShortenLargeAmounts) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0"},          {1500, "1,500"},    {9999, "9,999"},     {10000, "10K"},  {12345, "12.3K"},
        {15000, "15K"},    {999999, "1000K"},  {1000000, "1M"},     {1250000, "1.3M"}, {25000000, "25M"}};
    for (const auto& [value, text] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(UI::ShopCardView::FormatNumber(value), text);
    }
}

TEST_F(ShopGlue, TheBuiltInCatalogueReadsAsTheSandboxShop) {
    // The built-in text goes through the same parser as any other reply, so a slip in its format
    // shows up here as well as a wrong value.
    const auto catalog = Core::ShopService::ParseCatalogResponse(SupabaseShopBackendProvider::GetFallbackCatalogJson());
    ASSERT_TRUE(catalog.success);
    ASSERT_EQ(catalog.listings.size(), 23u);
    // The first and last ids pin the order of the list. The index checks further down rely on that
    // order, so inserting a listing means adjusting them along with the count.
    EXPECT_EQ(catalog.listings.front().id, "rot_wood_50");
    EXPECT_EQ(catalog.listings.back().id, "rot_booster_15m");
    ASSERT_TRUE(catalog.wallet);
    EXPECT_EQ(catalog.wallet->gold_balance, 1'000'000);
    EXPECT_EQ(catalog.wallet->virtual_tarnel_balance, 500);
    EXPECT_EQ(catalog.wallet->tarnel_balance, 100);
    ASSERT_TRUE(catalog.rotating_state);
    // The order counts, not just the set: the rotating tab shows listings in this order, and the
    // sandbox test finds rot_iron_30 at index 3 because of it.
    EXPECT_EQ(catalog.rotating_state->rotating_listing_ids,
              (std::vector<std::string>{"rot_wood_50", "rot_energy_small", "rot_stone_50", "rot_iron_30", "rot_clay_40",
                                        "rot_herbs_30"}));
    EXPECT_TRUE(catalog.rotating_state->purchased_listing_ids.empty());
    for (const auto& l : catalog.listings) {
        SCOPED_TRACE(l.id);
        EXPECT_FALSE(l.is_sold_out);
        // The reader gives 0 for a count that is absent, so a 1 here proves that each built-in
        // listing writes its limit out.
        EXPECT_EQ(l.purchase_limit_count, 1);
        EXPECT_FALSE(l.prices.empty());
        EXPECT_TRUE(l.reward_payload_raw);
    }
    EXPECT_EQ(catalog.listings[4].badge_text, "50% OFF");
    EXPECT_EQ(catalog.listings[0].badge_text, "") << "a missing badge is written null";
}

TEST_F(ShopGlue, TheSandboxAnswersFromBuiltInRepliesAndTheShopShowsThem) {
    ShopGameLinks links;
    links.sandboxSession = [] { return true; };
    ShopGameLinks::Set(links);
    // The service is given no reward receiver, so the purchase below has to succeed without one.
    auto service = std::make_shared<Core::ShopService>(std::make_shared<SupabaseShopBackendProvider>(), nullptr);
    ASSERT_TRUE(await(service->LoadCatalogAsync(6, false)));
    EXPECT_EQ(idsOf(service->GetListingsForCategory(ShopCategory::Special)), std::vector<std::string>{"spec_starter_bundle"});
    const auto bought = await(service->PurchaseListingAsync("rot_iron_30", "gold", 6));
    EXPECT_TRUE(bought.success);
    EXPECT_EQ(bought.listing_id, "rot_iron_30");
    // The loaded catalogue showed 1,000,000 gold. The lower figure proves that the wallet in the
    // purchase reply has replaced the held one.
    EXPECT_EQ(service->CurrentCatalog()->wallet->gold_balance, 999'999);
    EXPECT_TRUE(service->GetListingsForCategory(ShopCategory::Rotating)[3].is_sold_out);
    const auto reroll = await(service->RerollRotatingShopAsync(6));
    EXPECT_TRUE(reroll.success);
    // Index 3 is still rot_iron_30's place, and the reroll has taken off the mark that the
    // purchase set.
    EXPECT_FALSE(service->GetListingsForCategory(ShopCategory::Rotating)[3].is_sold_out);
    EXPECT_EQ(service->CurrentCatalog()->rotating_state->reroll_count_today, 1);
    EXPECT_EQ(service->CurrentCatalog()->rotating_state->next_reroll_cost_gold, 500);
    // A parameter the reply does not use leaves it unchanged. The listing id has two separate
    // fallbacks: without the parameter the reply says "unknown", while a parameter sent as null
    // gives an empty id.
    EXPECT_EQ(call("execute_shop_purchase"), call("execute_shop_purchase", {{"p_other", std::string("x")}}));
    EXPECT_NE(call("execute_shop_purchase").find("\"listing_id\": \"unknown\""), std::string::npos);
    EXPECT_NE(call("execute_shop_purchase", {{"p_listing_id", std::monostate{}}}).find("\"listing_id\": \"\""),
              std::string::npos);
    // A call name without a built-in reply gets an empty text and not a failure, so the reader of
    // that text has to treat empty as no answer.
    EXPECT_EQ(call("get_something_else"), "");
}

TEST_F(ShopGlue, BuiltInRepliesReportThePlayersOwnWallet) {
    ShopGameLinks links;
    links.sandboxSession = [] { return true; };
    // Three different amounts are used so that a mix-up between the currencies would show: 200 is
    // gold, 15 virtual tarnel and 25 tarnel.
    links.playerWallet = [] { return std::optional<ShopGameLinks::Wallet>(ShopGameLinks::Wallet{200, 15, 25}); };
    ShopGameLinks::Set(links);
    auto service = std::make_shared<Core::ShopService>(std::make_shared<SupabaseShopBackendProvider>(), nullptr);
    ASSERT_TRUE(await(service->LoadCatalogAsync(6, false)));
    const auto& wallet = service->CurrentCatalog()->wallet;
    ASSERT_TRUE(wallet);
    EXPECT_EQ(wallet->gold_balance, 200);
    EXPECT_EQ(wallet->virtual_tarnel_balance, 15);
    EXPECT_EQ(wallet->tarnel_balance, 25);
    EXPECT_EQ(service->GetListingsForCategory(ShopCategory::Rotating).size(), 6u) << "the listings stay as built in";
    const auto bought = await(service->PurchaseListingAsync("rot_iron_30", "gold", 6));
    EXPECT_TRUE(bought.success);
    ASSERT_TRUE(bought.new_wallet);
    // The reply reports the wallet as the hook gives it, without taking off the price, so the gold
    // is still 200 after the purchase and after the reroll.
    EXPECT_EQ(bought.new_wallet->gold_balance, 200);
    const auto reroll = await(service->RerollRotatingShopAsync(6));
    EXPECT_TRUE(reroll.success);
    EXPECT_EQ(reroll.new_gold_balance, 200);
    // Offline, the built-in catalogue shows that wallet as well.
    links.sandboxSession = [] { return false; };
    ShopGameLinks::Set(links);
    const auto fallback = Core::ShopService::ParseCatalogResponse(call("get_shop_catalog"));
    ASSERT_TRUE(fallback.wallet);
    EXPECT_EQ(fallback.wallet->gold_balance, 200);
}

TEST_F(ShopGlue, TheSandboxUserIdCountsOnlyInDeveloperBuilds) {
    onlineAs(SupabaseShopBackendProvider::SandboxUserId);
    EXPECT_FALSE(SupabaseShopBackendProvider::AcceptsSandboxUserId()) << "this is no developer build";
    SupabaseShopBackendProvider provider;
    EXPECT_FALSE(provider.IsSandbox()) << "an online player named like the sandbox gets no free shop";
    // Without a client that player is offline: the catalogue is the built-in one, a purchase fails.
    EXPECT_EQ(call("get_shop_catalog"), SupabaseShopBackendProvider::GetFallbackCatalogJson());
    // Called on the provider and not through the helper, because the task is expected to hold an
    // error, and the helper reads a result.
    auto purchase = provider.CallRpcAsync("execute_shop_purchase", {{"p_listing_id", std::string("rot_wood_50")}});
    ASSERT_TRUE(purchase.isDone());
    EXPECT_TRUE(purchase.hasError());
    SupabaseShopBackendProvider::SetAcceptsSandboxUserIdForTests(true);
    // The same provider object now gives the other answer, so the sandbox question is decided at
    // each call and not fixed at construction.
    EXPECT_TRUE(provider.IsSandbox()) << "a developer build honours it";
    // The switch is still on here, which shows that it admits the sandbox id alone and not whoever
    // is signed in.
    onlineAs("someone-else");
    EXPECT_FALSE(provider.IsSandbox());
}

TEST_F(ShopGlue, AnOfflinePurchaseOrRerollFailsAndNeverReportsSuccess) {
    onlineAs("player-1");
    auto service = std::make_shared<Core::ShopService>(std::make_shared<SupabaseShopBackendProvider>(), nullptr);
    std::vector<std::string> failures;
    int completed = 0;
    service->OnPurchaseFailed().addListener([&](const std::string& why) { failures.push_back(why); });
    service->OnPurchaseCompleted().addListener([&](const Core::ShopPurchaseResultDTO&) { ++completed; });
    ASSERT_TRUE(await(service->LoadCatalogAsync(6, false))) << "the built-in catalogue serves the screen";
    const auto bought = await(service->PurchaseListingAsync("rot_wood_50", "gold", 6));
    EXPECT_FALSE(bought.success);
    EXPECT_EQ(completed, 0);
    // The provider's own message must reach the listener unchanged, and exactly once.
    EXPECT_EQ(failures, std::vector<std::string>{SupabaseShopBackendProvider::OfflineMessage});
    EXPECT_FALSE(service->GetListingsForCategory(ShopCategory::Rotating)[0].is_sold_out);
    EXPECT_FALSE(await(service->RerollRotatingShopAsync(6)).success);
    // The failed reroll must leave the held rotation untouched, just as the failed purchase left
    // the first listing unsold.
    EXPECT_EQ(service->CurrentCatalog()->rotating_state->reroll_count_today, 0);
}

TEST_F(ShopGlue, AnEnergyRewardGoesAboveTheCapButNeverOverflows) {
    Blendora::Game::Services::UserServiceModel user;
    // The receiver is handed no user model, so the model has to be registered in the container
    // before the first reward arrives.
    DiContainer::RegisterInstance(user);
    int dirty = 0;
    ShopGameLinks links;
    links.markCloudDirty = [&] { ++dirty; };
    ShopGameLinks::Set(links);
    PellucineShopRewardReceiver receiver;
    struct Case {
        std::int32_t before;
        const char* payload;
        std::int32_t after;
    };
    // A sum that would pass the 32-bit limit stops at the limit: max - 5 plus 30 gives max. An
    // amount that does not itself fit in 32 bits is dropped instead, so 100 stays 100, as it does
    // for a negative amount or a payload without energy. Quoted digits count as a number: 100 and
    // "240" make 340.
    const Case cases[] = {
        {100, R"({"energy":30})", 130},
        {100, R"({"energy": "240"})", 340},
        {std::numeric_limits<std::int32_t>::max() - 5, R"({"energy":30})", std::numeric_limits<std::int32_t>::max()},
        {100, R"({"energy":99999999999})", 100},
        {100, R"({"energy":-5})", 100},
        {100, R"({"season_pass":true})", 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        user.Energy().SetValue(c.before);
        auto task = receiver.HandleGameRewardAsync("game_asset", c.payload);
        EXPECT_TRUE(task.isDone());
        EXPECT_EQ(user.Energy().Value(), c.after);
    }
    // Six rows give six marks, including the three that leave the energy at 100: the mark follows
    // a payload that is present, not a change in value.
    EXPECT_EQ(dirty, 6) << "every reward marks the cloud state dirty";
    auto none = receiver.HandleGameRewardAsync("game_asset", std::string());
    EXPECT_EQ(dirty, 6) << "an empty payload does nothing at all";
}

TEST_F(ShopGlue, AMaterialRewardCreditsOnlyAMaterialTheRegistryKnows) {
    using Drevikon::Vozerud::Configs::LaborResourceType;
    auto& materials = Drevikon::Vozerud::Labor::PlayerMaterialsInventory::Instance();
    // The inventory is one shared instance, so it is emptied before the test, to make the exact
    // amounts hold, and again at the end, so that nothing carries over.
    materials.ResetToZero();
    PellucineShopRewardReceiver receiver;
    auto known = receiver.HandleGameRewardAsync("game_asset", R"({"amount":50,"raw_material":"wood_pine"})");
    EXPECT_EQ(materials.GetAmount(LaborResourceType::WoodPine), 50);
    auto unknown = receiver.HandleGameRewardAsync("game_asset", R"({"amount":50,"raw_material":"moonrock"})");
    auto zero = receiver.HandleGameRewardAsync("game_asset", R"({"amount":0,"raw_material":"wood_pine"})");
    // Still the 50 from the first reward: neither the unknown material nor the zero amount has
    // added anything.
    EXPECT_EQ(materials.GetAmount(LaborResourceType::WoodPine), 50);
    // A value without quotes is read up to the next quote, wherever that is, so the number comes
    // back with the comma and blank behind it. The reply scanner's reader of the same name gives
    // an empty text for a number.
    EXPECT_EQ(PellucineShopRewardReceiver::ExtractString(R"({"raw_material": 12, "x":"y"})", "raw_material"), "12, ");
    materials.ResetToZero();
}

}  // namespace
