// The wallet base across a shop purchase: the backend changes the wallet outside the
// synchronisation, the device's balances and the base move with it, and the next
// synchronisation neither undoes nor repeats the purchase.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "tests/account/cloud/CloudStateFixture.h"

namespace cloud_tests {
namespace {

class ShopWallet : public CloudStateFixture {
protected:
    void knownAccount(std::int64_t gold) {
        signIn("g-ana");
        backend.updatePlayer(userId(), [&](auto& p) {
            p.exists = true;
            p.wallet.gold = gold;
        });
    }
    std::int64_t serverGold() { return backend.player(userId()).wallet.gold; }
    // The shop's call as the shop sends it; the new gold balance of its reply.
    std::int64_t buyWoodForGold() {
        nlohmann::ordered_json params = {{"p_listing_id", "rot_wood_50"}, {"p_currency", "gold"}, {"p_game_id", 6}};
        const auto result = await(auth().Client()->rpc("execute_shop_purchase", params));
        EXPECT_TRUE(result.ok()) << result.error.message;
        return nlohmann::json::parse(result.content)["new_wallet"]["gold_balance"].get<std::int64_t>();
    }
};

TEST_F(ShopWallet, APurchaseIsNeitherUndoneNorRepeatedByTheNextSynchronisations) {
    knownAccount(10'000);
    enterMainScene();
    ASSERT_TRUE(sync());
    ASSERT_EQ(user().SoftCurrency().Value(), 10'000);
    const std::int64_t after = buyWoodForGold();
    ASSERT_EQ(after, 8'500);
    manager().AcceptServerWallet(after, std::nullopt, std::nullopt);
    EXPECT_EQ(user().SoftCurrency().Value(), 8'500) << "the device shows the purchase at once";
    user().SoftCurrency().SetValue(user().SoftCurrency().Value() + 100);  // the player earns meanwhile
    ASSERT_TRUE(sync());
    EXPECT_EQ(serverGold(), 8'600);
    EXPECT_EQ(user().SoftCurrency().Value(), 8'600);
    ASSERT_TRUE(sync());
    EXPECT_EQ(serverGold(), 8'600);
    EXPECT_EQ(user().SoftCurrency().Value(), 8'600);
}

TEST_F(ShopWallet, WithTheBaseToLearnAgainThePurchaseArrivesWithTheNextSynchronisation) {
    using Fault = testing_support::LoopbackBackend::Fault;
    knownAccount(10'000);
    enterMainScene();
    ASSERT_TRUE(sync());
    backend.injectFault("rpc/sync_pellucine_snapshot", {Fault::Kind::Status, 500, 0, 1});
    EXPECT_FALSE(sync());  // the base is now unknown
    const std::int64_t after = buyWoodForGold();
    manager().AcceptServerWallet(after, std::nullopt, std::nullopt);
    EXPECT_EQ(user().SoftCurrency().Value(), 10'000) << "nothing moves on a base that is to be learnt again";
    ASSERT_TRUE(sync());
    EXPECT_EQ(serverGold(), 8'500);
    EXPECT_EQ(user().SoftCurrency().Value(), 8'500);
}

TEST_F(ShopWallet, NoSynchronisationStartsWhileAShopCallHoldsTheWallet) {
    knownAccount(10'000);
    enterMainScene();
    manager().HoldSyncForWalletCall(true);
    const int before = backend.requestCount("rpc/sync_pellucine_snapshot");
    EXPECT_FALSE(sync());
    EXPECT_EQ(backend.requestCount("rpc/sync_pellucine_snapshot"), before);
    manager().HoldSyncForWalletCall(false);
    EXPECT_TRUE(sync());
}

}  // namespace
}  // namespace cloud_tests
