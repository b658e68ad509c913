// Whole online rounds against the loopback backend: what the game will do at start, while
// playing and in the shop, with the log captured.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "engine/backend/BackendClient.h"
#include "roster/graphql/GraphQLRequests.h"
#include "engine/http/HttpClient.h"
#include "engine/log/Log.h"
#include "engine/secrets/SealedFileStore.h"
#include "engine/tasks/Tasks.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LoopbackBackend.h"
#include "tests/support/TempDir.h"

using namespace engine;
using namespace engine::backend;
using testing_support::LoopbackBackend;
using Fault = LoopbackBackend::Fault;
using nlohmann::json;

namespace {

// The session kept in the protected store, as the account service will keep it.
class StoredSession final : public ISessionPersistence {
public:
    // Holds a reference only, so the store must outlive every client that was given this object.
    explicit StoredSession(ProtectedStore& store) : _store(store) {}
    void SaveSession(const BackendSession& session) override { _store.set("supabase-session", session.toJson()); }
    void DestroySession() override { _store.remove("supabase-session"); }
    // An absent entry gives no session. Stored text is parsed against the current time, and
    // whatever parseSession makes of it is the result.
    std::optional<BackendSession> LoadSession() override {
        const auto text = _store.get("supabase-session");
        return text ? parseSession(*text, BackendClient::nowUnixSeconds()) : std::nullopt;
    }

private:
    ProtectedStore& _store;
};

class OnlineRoundTest : public testing_support::EngineFixture {
protected:
    std::unique_ptr<BackendClient> makeClient() {
        BackendOptions options;
        options.url = backend.url();
        options.anonKey = backend.anonKey();
        // Each client gets its own wrapper, but all of them write to the fixture's one store under
        // the same key.
        options.persistence = std::make_shared<StoredSession>(store);
        options.totalTimeout = std::chrono::milliseconds(500);
        return std::make_unique<BackendClient>(options);
    }


    LoopbackBackend backend;
    // Must stay above the store, whose initializer reads this path. Members are destroyed in
    // reverse, so the store also goes before its directory.
    testing_support::TempDir data;
    SealedFileStore store{data.path()};
};

}  // namespace

// Walks one client through sign-in, sync, shop, refresh and sign-out, with a failure forced at
// several steps because error paths are where a token could slip into a message. Only at the end
// is the captured log searched for every secret the backend issued.
TEST_F(OnlineRoundTest, SignInSyncAndPurchaseLeaveNoSecretInTheLog) {
    LogCapture log;
    // Quietens the console only. The capture must still receive entries, as the count check near
    // the end requires.
    Log::setConsoleMinimumLevel(LogLevel::Error);
    auto client = makeClient();

    // Sign-in, with a rejected link and a failed first try on the way.
    const std::string nonce = "raw-nonce-for-the-log-test";
    const std::string idToken = backend.makeIdToken("g-42", "ana@example.com", nonce);
    // The token stands in the URL twice, once as id_token and once as the error description, so a
    // message that quotes the error text would leak it too.
    EXPECT_FALSE(await(client->sessionFromUrl("pellucine://auth?id_token=" + idToken + "&error=bad&error_description=" + idToken)).ok());
    // The fault is spent on one request: the first sign-in fails and the identical second one
    // succeeds.
    backend.injectFault("auth/token", {Fault::Kind::Status, 500, 0, 1});
    EXPECT_FALSE(await(client->signInWithIdToken("google", idToken, nonce)).ok());
    ASSERT_TRUE(await(client->signInWithIdToken("google", idToken, nonce)).ok());
    const std::string user = client->currentUser()->id;
    // The profile is keyed by the user id, which is known only after sign-in.
    backend.setProfile(user, {{"id", user}, {"display_name", "Ana"}, {"kavrin_address", "0xabc"}});
    EXPECT_TRUE(await(client->fetchSingleRow("profiles", "id", user)).hasRow());

    // A sync-like call, one lost after it was applied, then one that goes through.
    ASSERT_TRUE(await(client->rpc("load_pellucine_snapshot")).ok());
    // The same body is sent twice below, so both attempts carry the same seed and the same delta
    // of -500.
    nlohmann::ordered_json sync = {{"p_session_seed", "seed-1"},
                                   {"p_save_version", 1},
                                   {"p_is_offline_play", false},
                                   {"p_snapshot", {{"header", {{"saveVersion", 1}}}}},
                                   {"p_wallet_delta", {{"delta_gold", -500}, {"delta_virtual_tarnel", 0}}},
                                   {"p_inventory_deltas", json::object()},
                                   {"p_shared_inventory", {{"wood", 5}}},
                                   {"p_wallet", {{"delta_gold", -500}, {"delta_virtual_tarnel", 0}}}};
    // The server applies this call and then drops the reply. The client sees a failure although
    // the gold has already been taken.
    backend.injectFault("rpc/sync_pellucine_snapshot", {Fault::Kind::DropAfterApply, 0, 0, 1});
    EXPECT_FALSE(await(client->rpc("sync_pellucine_snapshot", sync)).ok());
    const RpcResult synced = await(client->rpc("sync_pellucine_snapshot", sync));
    ASSERT_TRUE(synced.ok());
    // Both attempts count: 1,000,000 - 500 for the lost call and - 500 for the repeat gives
    // 999,000. A repeated sync is not recognised as a duplicate, even with the same session seed.
    EXPECT_EQ(json::parse(synced.content)["wallet"]["gold_balance"], 1'000'000 - 1000);

    // A purchase-like call: the catalogue, a refused purchase, a good one, a reroll.
    ASSERT_TRUE(await(client->rpc("get_shop_catalog", {{"p_game_id", 6}})).ok());
    // A malformed reply stands for a call that was not applied. Had it been, the listing would be
    // sold out and the second purchase below would report success as false.
    backend.injectFault("rpc/execute_shop_purchase", {Fault::Kind::Malformed, 0, 0, 1});
    EXPECT_FALSE(await(client->rpc("execute_shop_purchase", {{"p_listing_id", "rot_wood_50"}, {"p_currency", "gold"}, {"p_game_id", 6}})).ok());
    const RpcResult bought =
        await(client->rpc("execute_shop_purchase", {{"p_listing_id", "rot_wood_50"}, {"p_currency", "gold"}, {"p_game_id", 6}}));
    ASSERT_TRUE(bought.ok());
    // A refused purchase can still be a successful call, so the success field in the body is
    // checked apart from ok().
    EXPECT_TRUE(json::parse(bought.content)["success"].get<bool>());
    EXPECT_TRUE(await(client->rpc("reroll_rotating_shop", {{"p_game_id", 6}})).ok());

    // A refresh after the token ran out, then sign-out.
    ASSERT_TRUE(await(client->refreshSession()).ok());
    ASSERT_TRUE(await(client->signOut()).ok());
    Log::setConsoleMinimumLevel(LogLevel::Warning);

    EXPECT_GE(log.entries().size(), 4u);  // failures were logged: the check below has something to read
    // Read after the last call, so that secrets handed out late in the round can be in the list.
    // The minimum count keeps the loops below from passing on an empty list.
    const auto secrets = backend.issuedSecrets();
    ASSERT_GE(secrets.size(), 7u);
    for (const auto& entry : log.entries()) {
        for (const auto& secret : secrets) {
            // With at least 16 characters, the prefix tested below is a full 16 long. An empty
            // secret would be found in every entry, since find of an empty string succeeds at
            // once.
            ASSERT_GE(secret.size(), 16u);
            EXPECT_EQ(entry.text.find(secret), std::string::npos) << "a secret reached the log: " << entry.text;
            // Not even a good part of one.
            EXPECT_EQ(entry.text.find(secret.substr(0, 16)), std::string::npos) << entry.text;
        }
    }
}

// The steps build on each other: the balances and counts left by the syncs are the starting point
// for the purchases, so changing an early number shifts the later expectations.
TEST_F(OnlineRoundTest, TheServiceKeepsWalletInventoryAndShopStateLikeTheRealOne) {
    auto client = makeClient();
    const std::string nonce = "n";
    ASSERT_TRUE(await(client->signInWithIdToken("google", backend.makeIdToken("g-1", "a@example.com", nonce), nonce)).ok());
    const std::string user = client->currentUser()->id;

    // First sync takes the device's counts; later ones apply deltas.
    nlohmann::ordered_json first = {{"p_snapshot", {{"board", 1}}}, {"p_wallet_delta", {{"delta_gold", 0}}},
                                    {"p_shared_inventory", {{"wood", 10}}}};
    ASSERT_TRUE(await(client->rpc("sync_pellucine_snapshot", first)).ok());
    // Expected after this: gold 1,000,000 + 0 + 250 = 1,000,250, wood 10 - 3 = 7, and stone, which
    // the first sync never named, 0 + 4 = 4.
    nlohmann::ordered_json second = {{"p_wallet_delta", {{"delta_gold", 250}, {"delta_virtual_tarnel", 7}}},
                                     {"p_inventory_deltas", {{"wood", -3}, {"stone", 4}}}};
    const json reply = json::parse(await(client->rpc("sync_pellucine_snapshot", second)).content);
    EXPECT_EQ(reply["wallet"]["gold_balance"], 1'000'250);
    EXPECT_EQ(reply["wallet"]["virtual_tarnel_balance"], 7);
    EXPECT_EQ(reply["shared_inventory"]["wood"], 7);
    EXPECT_EQ(reply["shared_inventory"]["stone"], 4);
    const json loaded = json::parse(await(client->rpc("load_pellucine_snapshot")).content);
    EXPECT_TRUE(loaded["exists"].get<bool>());
    // The second sync carried no snapshot, and the one from the first is still there.
    EXPECT_EQ(loaded["snapshot"]["board"], 1);

    // A rotating purchase is sold out afterwards; a reroll frees the rotation and costs more next time.
    const json bought = json::parse(await(client->rpc(
        "execute_shop_purchase", {{"p_listing_id", "rot_stone_50"}, {"p_currency", "gold"}, {"p_game_id", 6}})).content);
    EXPECT_TRUE(bought["success"].get<bool>());
    EXPECT_EQ(bought["amount_spent"], 1500);
    // The price of 1500 comes off the synced balance, leaving 998,750.
    EXPECT_EQ(bought["new_wallet"]["gold_balance"], 1'000'250 - 1500);
    const json again = json::parse(await(client->rpc(
        "execute_shop_purchase", {{"p_listing_id", "rot_stone_50"}, {"p_currency", "gold"}, {"p_game_id", 6}})).content);
    EXPECT_FALSE(again["success"].get<bool>());
    // 4 from the sync plus 50 from the one good purchase. Had the refused repeat been applied,
    // this would be 104.
    EXPECT_EQ(backend.player(user).sharedInventory["stone"], 54);
    const json poor = json::parse(await(client->rpc(
        "execute_shop_purchase", {{"p_listing_id", "tarnel_vault_vt"}, {"p_currency", "tarnel"}, {"p_game_id", 6}})).content);
    EXPECT_EQ(poor["error"], "insufficient_funds");
    const json reroll = json::parse(await(client->rpc("reroll_rotating_shop", {{"p_game_id", 6}})).content);
    EXPECT_TRUE(reroll["success"].get<bool>());
    // The first reroll is free and announces 500 for the next. The emptied purchase list is what
    // puts the sold-out stone listing back on offer.
    EXPECT_EQ(reroll["cost_paid_gold"], 0);
    EXPECT_EQ(reroll["next_reroll_cost_gold"], 500);
    EXPECT_TRUE(reroll["purchased_listing_ids"].empty());

    // Released creatures and the per-wallet lookups.
    backend.addReleasedVozerud({{"id", 7}, {"name", "Mine"}, {"genes", "0x1"}, {"class", "Beast"}, {"releaser_wallet", "0xABC"}});
    // Has no releaser wallet, so it counts in the general list of two but not in the player's
    // count of one.
    backend.addReleasedVozerud({{"id", 8}, {"name", "Other"}, {"genes", "0x2"}, {"class", "Bird"}});
    EXPECT_EQ(json::parse(await(client->rpc("get_random_released_vozerud", {{"p_limit", 50}})).content).size(), 2u);
    EXPECT_EQ(await(client->rpc("get_player_released_count", {{"p_wallet", "0xabc"}})).content, "1");
    // The pick is random, but this wallet has one candidate, so the id is certain.
    EXPECT_EQ(json::parse(await(client->rpc("get_random_player_released_morble", {{"p_wallet", "0xabc"}})).content)["id"], 7);
    // A wallet with no match answers with the JSON text null, not with an empty body or an error.
    EXPECT_EQ(await(client->rpc("get_random_player_released_morble", {{"p_wallet", "0xdef"}})).content, "null");
    EXPECT_TRUE(json::parse(await(client->rpc("get_player_unlocked_vozerud")).content).is_array());

    // Per-player calls need a signed-in session.
    ASSERT_TRUE(await(client->signOut()).ok());
    // The same call succeeded earlier in this test, so the 401 comes from the missing session.
    const RpcResult anonymous = await(client->rpc("load_pellucine_snapshot"));
    EXPECT_EQ(anonymous.error.status, 401);
}

TEST_F(OnlineRoundTest, TheGraphqlRouteAnswersPagesAndAliasedBatches) {
    backend.setGraphqlApiKey("graphql-key-0123456789");
    json morbles = json::array();
    for (int i = 0; i < 5; ++i) morbles.push_back({{"id", std::to_string(100 + i)}, {"name", "M" + std::to_string(i)}});
    backend.setWalletVozerud("0xABC", morbles);
    // Goes straight through HttpClient, with no BackendClient or await: perform returns the
    // response itself. An empty key sends no X-API-Key header at all, which is how the 401 case is
    // made.
    auto post = [&](const json& body, const std::string& key) {
        http::HttpRequest r;
        r.method = http::HttpMethod::Post;
        r.url = backend.graphqlUrl();
        r.header("Content-Type", "application/json");
        if (!key.empty()) r.header("X-API-Key", key);
        r.body = body.dump();
        return http::HttpClient::perform(r);
    };
    // Asks for up to 100 entries starting at offset 3. Of ids 100 to 104 that leaves 103 and 104,
    // while total still reports all 5. The address again differs in case from the stored one.
    const json page = json::parse(Drevikon::Vozerud::Services::BuildPageRequestBody("0xabc", 3, 100));
    EXPECT_EQ(post(page, "").status, 401);
    const auto reply = post(page, "graphql-key-0123456789");
    ASSERT_TRUE(reply.ok());
    const json data = json::parse(reply.body)["data"]["vozerud"];
    EXPECT_EQ(data["total"], 5);
    ASSERT_EQ(data["results"].size(), 2u);
    EXPECT_EQ(data["results"][0]["id"], "103");

    // One known id and one unknown. Aliases follow the position in this list: a0 is 101, named M1,
    // and a1 is 999, which comes back as null and doesn't fail the batch.
    const std::vector<std::string> ids{"101", "999"};
    const json batch = json::parse(Drevikon::Vozerud::Services::BuildBatchRequestBody(ids));
    const json aliases = json::parse(post(batch, "graphql-key-0123456789").body)["data"];
    EXPECT_EQ(aliases["a0"]["name"], "M1");
    EXPECT_TRUE(aliases["a1"].is_null());

    // Any other query text is refused, as the GraphQL service refuses it.
    const json other = {{"query", "query { morble(morbleId: \"101\") { id } }"}};
    EXPECT_EQ(post(other, "graphql-key-0123456789").status, 400);
}
