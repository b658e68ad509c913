/*
 * Drives the GraphQL client against a loopback server and checks what it sends, what it returns
 * and what it logs. Wallet pages, batches by id and fetches of a whole wallet run as tasks that
 * the fixture steps to their end, and faults injected in the server stand for time-outs, error
 * statuses and broken bodies. Failures come back as text inside the reply, so callers keep what
 * they have and can ask again. Later tests cover the API key, the request budget kept in a token
 * bucket, and the rule of one client per process.
 */
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/log/Log.h"
#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"
#include "roster/model/MorbleCollectionSO.h"
#include "roster/services/HalvaneGraphQLClient.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LoopbackGraphQL.h"

using namespace Drevikon::Vozerud;
using namespace Drevikon::Vozerud::Services;
using Model::MorbleCollectionSO;
using Model::MorbleModelPtr;
using testing_support::LoopbackGraphQL;

namespace {

// The two constants are the same account in two notations. Callers pass the first; the client must
// swap the prefix for "0x", since the server knows the wallet under the second.
const std::string kAddress = "kavrin:00112233445566778899aabbccddeeff00112233";
const std::string kOwner = "0x00112233445566778899aabbccddeeff00112233";

class GraphQLClient : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Device::setInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        // The endpoint is a function, not a value, and reads apiKey when it is called. A test can
        // therefore change the key between two requests.
        HalvaneGraphQLClient::SetEndpointSource([this] { return HalvaneGraphQLClient::Endpoint{server.url(), apiKey}; });
        client = &HalvaneGraphQLClient::Instance();
    }
    void TearDown() override {
        // Reachability is a setting of the device, not of the fixture, so a test that switched the
        // network off must not leave it off for the next one.
        engine::Device::setInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        EngineFixture::TearDown();
    }

    // Runs one page request to its end. A task that never finishes is reported as a test failure
    // and yields an empty reply, so the caller goes on without touching a missing value.
    VozerudPageReply page(int from, int size = 100, std::string address = kAddress) {
        auto reply = awaitTask(client->FetchVozerudPageAsync(std::move(address), from, size));
        EXPECT_TRUE(reply.has_value()) << "the page never came";
        return reply.value_or(VozerudPageReply{});
    }

    LoopbackGraphQL server;
    std::string apiKey;
    HalvaneGraphQLClient* client = nullptr;
};

TEST_F(GraphQLClient, AWalletOfSeveralPagesStreamsInWithABadRecordSkipped) {
    auto wallet = LoopbackGraphQL::makeWallet(2500);
    // Index 1234 lies on the page that starts at 1200, at position 34, which is the position the
    // warning names. Ids start at 1000, so the record left out is 2234.
    wallet[1234]["stage"] = "not a level";
    server.setWallet(kOwner, wallet);
    engine::LogCapture log;
    MorbleCollectionSO collection;
    int changes = 0;
    collection.OnCollectionChanged.add([&] { ++changes; });
    int from = 0;
    int total = -1;
    int pages = 0;
    while (true) {
        const auto reply = page(from);
        ASSERT_FALSE(reply.failure) << *reply.failure;
        total = reply.total;
        // The loop ends at the first page without records. After 25 pages it asks once more, from
        // 2500, and that reply still carries the total; this extra request is also the last body
        // the server saw.
        if (reply.vozerud.empty()) break;
        ++pages;
        collection.AddOrUpdateVozerud(&reply.vozerud);
        from += 100;  // positions are the wallet's, whatever was skipped
    }
    EXPECT_EQ(total, 2500);
    EXPECT_EQ(pages, 25);
    // Each page raises one change event, however many records it brings.
    EXPECT_EQ(changes, 25);
    EXPECT_EQ(collection.Count(), 2499);
    EXPECT_EQ(collection.GetMorble(std::to_string(1000 + 1234)), nullptr);
    ASSERT_NE(collection.GetMorble("1235"), nullptr);
    EXPECT_EQ(collection.GetMorble("1235")->parts.size(), 6u);
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "[HalvaneGraphQL] Skipped an unreadable Morble (page position 34)"));
    EXPECT_EQ(server.refusedCount(), 0);
    const auto sent = nlohmann::json::parse(server.lastBody("page"));
    EXPECT_EQ(sent["variables"]["owner"], kOwner);
    EXPECT_EQ(sent["variables"]["from"], 2500);
}

TEST_F(GraphQLClient, ATimeOutIsAClearFailureAndTheCollectionKeepsWhatItHad) {
    server.setWallet(kOwner, LoopbackGraphQL::makeWallet(150));
    MorbleCollectionSO collection;
    const auto first = page(0);
    collection.AddOrUpdateVozerud(&first.vozerud);
    ASSERT_EQ(collection.Count(), 100);

    client->SetRequestTimeout(std::chrono::milliseconds(300));
    // The server holds the answer back far longer than the 300 ms allowed. The final 1 limits the
    // fault to one request, which the retry below relies on.
    server.injectFault("page", {LoopbackGraphQL::Fault::Kind::Hang, 0, 5000, 1});
    engine::LogCapture log;
    const auto reply = page(100);
    ASSERT_TRUE(reply.failure);
    EXPECT_TRUE(reply.failure->starts_with("time-out")) << *reply.failure;
    EXPECT_TRUE(reply.vozerud.empty());
    // A failed reply has a total of 0, which says nothing about the wallet. Callers have to look
    // at failure before they use the total.
    EXPECT_EQ(reply.total, 0);
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "[HalvaneGraphQL] Exception: time-out"));
    // Applying the empty reply must not remove anything: adding a page only adds or updates, so
    // the first 100 stay.
    collection.AddOrUpdateVozerud(&reply.vozerud);
    EXPECT_EQ(collection.Count(), 100);

    // The next request goes through again.
    const auto retry = page(100);
    EXPECT_FALSE(retry.failure);
    EXPECT_EQ(retry.vozerud.size(), 50u);
}

TEST_F(GraphQLClient, AServerErrorIsAClearFailureWithItsStatusAndBody) {
    server.setWallet(kOwner, LoopbackGraphQL::makeWallet(10));
    server.injectFault("page", {LoopbackGraphQL::Fault::Kind::Status, 503, 0, 1});
    engine::LogCapture log;
    const auto reply = page(0);
    ASSERT_TRUE(reply.failure);
    // The status stands on the first line and the server's body follows after the line break, so
    // callers can tell the kind of failure from the start of the text.
    EXPECT_TRUE(reply.failure->starts_with("HTTP 503\n")) << *reply.failure;
    EXPECT_NE(reply.failure->find("injected failure"), std::string::npos);
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "[HalvaneGraphQL] Exception: HTTP 503"));
    EXPECT_TRUE(reply.vozerud.empty());

    // Status 200 alone is not success: a body that cannot be read is a failure as well. Both
    // faults are used up by one request each, so the last page comes through.
    server.injectFault("page", {LoopbackGraphQL::Fault::Kind::Malformed, 200, 0, 1});
    const auto malformed = page(0);
    ASSERT_TRUE(malformed.failure);
    EXPECT_EQ(page(0).vozerud.size(), 10u);
}

TEST_F(GraphQLClient, IdsAreAskedOnceEachInBatchesSkippingStarters) {
    server.setWallet("0xother", LoopbackGraphQL::makeWallet(500, 100));
    // Of six ids two are left: starters are dropped in either letter case, the empty id is
    // dropped, and "123" is asked once. With a batch size of 1 that makes two requests. Variable
    // names start again in each batch, so the second one calls its only id "id0".
    auto reply = awaitTask(client->FetchVozerudByIdsAsync({"starter-tobbo", "", "123", "123", "STARTER-x", "456"}, 1));
    ASSERT_TRUE(reply);
    EXPECT_FALSE(reply->failure);
    EXPECT_EQ(server.requestCount("batch"), 2);
    ASSERT_EQ(reply->vozerud.size(), 2u);
    EXPECT_EQ(reply->vozerud[0]->id, "123");
    EXPECT_EQ(reply->vozerud[1]->id, "456");
    const auto sent = nlohmann::json::parse(server.lastBody("batch"));
    EXPECT_EQ(sent["variables"], nlohmann::json({{"id0", "456"}}));
    EXPECT_EQ(server.refusedCount(), 0);
}

TEST_F(GraphQLClient, ABatchLeavesOutUnknownIdsAndAFailedBatchDoesNotStopTheNext) {
    server.setWallet("0xother", LoopbackGraphQL::makeWallet(100, 1));
    // The odd id contains quotes and brackets that would close the string and ask for "6" if it
    // were pasted into the query text. It has to travel as a plain value, match nothing and leave
    // its neighbours intact.
    auto mixed = awaitTask(client->FetchVozerudByIdsAsync({"5", "unknown\" ) { id } x: morble(morbleId: \"6", "7"}));
    ASSERT_TRUE(mixed);
    ASSERT_EQ(mixed->vozerud.size(), 2u);
    EXPECT_EQ(mixed->vozerud[0]->id, "5");
    EXPECT_EQ(mixed->vozerud[1]->id, "7");

    server.injectFault("batch", {LoopbackGraphQL::Fault::Kind::Status, 500, 0, 1});
    engine::LogCapture log;
    // The batches are {1, 2} and {3}, and the fault hits the first. A batch reply can therefore
    // hold a failure and records at once: failure says that something is missing, not that the
    // list is empty.
    auto split = awaitTask(client->FetchVozerudByIdsAsync({"1", "2", "3"}, 2));
    ASSERT_TRUE(split);
    ASSERT_TRUE(split->failure);
    ASSERT_EQ(split->vozerud.size(), 1u);
    EXPECT_EQ(split->vozerud[0]->id, "3");
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "[HalvaneGraphQL] Batch query exception: HTTP 500"));
}

TEST_F(GraphQLClient, TheApiKeyIsSentUnlessItIsThePlaceholder) {
    server.setWallet(kOwner, LoopbackGraphQL::makeWallet(3));
    server.setApiKey("secret-key-123");
    apiKey = "secret-key-123";
    engine::LogCapture log;
    EXPECT_EQ(page(0).vozerud.size(), 3u);
    // The placeholder counts as no key, so the request goes out without one and the server, which
    // now wants a key, answers 401.
    apiKey = std::string(HalvaneGraphQLClient::PlaceholderApiKey);
    const auto refused = page(0);
    ASSERT_TRUE(refused.failure);
    EXPECT_TRUE(refused.failure->starts_with("HTTP 401"));
    // Looks through the captured log at all levels, the refused request included: the key must not
    // appear in any entry.
    for (const auto& e : log.entries()) EXPECT_EQ(e.text.find("secret-key-123"), std::string::npos) << e.text;
}

TEST_F(GraphQLClient, NoAddressOrNoNetworkSendsNothingAndKeepsTheBudget) {
    const float before = client->Bucket().CurrentTokens();
    // An empty address is not a failure, just an empty reply, and it is tried while the network is
    // still reachable so that the address alone stops it.
    const auto empty = page(0, 100, "");
    EXPECT_FALSE(empty.failure);
    engine::Device::setInternetReachability(engine::NetworkReachability::NotReachable);
    EXPECT_TRUE(page(0).vozerud.empty());
    auto ids = awaitTask(client->FetchVozerudByIdsAsync({"1"}));
    ASSERT_TRUE(ids);
    EXPECT_TRUE(ids->vozerud.empty());
    EXPECT_EQ(server.requestCount("page") + server.requestCount("batch"), 0);
    // Requests that are not sent must not take tokens either, or calls made offline would slow
    // down the first ones after the network returns.
    EXPECT_FLOAT_EQ(client->Bucket().CurrentTokens(), before);
}

TEST_F(GraphQLClient, FetchAllStopsAtTheLimitOrTheTotal) {
    server.setWallet(kOwner, LoopbackGraphQL::makeWallet(230));
    auto all = awaitTask(client->FetchAllVozerudByOwnerAsync(kAddress, 500));
    ASSERT_TRUE(all);
    EXPECT_EQ(all->size(), 230u);
    // The limit of 500 is never reached; three pages, 100 + 100 + 30, reach the total of 230 and
    // no further page is asked for. With a limit of 150 the second page is cut to fit.
    EXPECT_EQ(server.requestCount("page"), 3);
    auto limited = awaitTask(client->FetchAllVozerudByOwnerAsync(kAddress, 150));
    ASSERT_TRUE(limited);
    EXPECT_EQ(limited->size(), 150u);
    auto some = awaitTask(client->FetchVozerudByOwnerAsync(kAddress));
    ASSERT_TRUE(some);
    EXPECT_EQ(some->size(), 20u);
}

TEST_F(GraphQLClient, ElevenRequestsAtOnceTenLeaveTheEleventhWaitsForARefill) {
    int sent = 0;
    client->SetTransport([&sent](engine::http::HttpRequest) -> engine::Task<engine::http::HttpResponse> {
        ++sent;
        engine::http::HttpResponse r;
        r.status = 200;
        r.body = R"({"data":{"vozerud":{"total":0,"results":[]}}})";
        co_return r;
    });
    // Sized before the loop, because each running task keeps a reference to its element and
    // growing the vector would move them.
    std::vector<std::optional<VozerudPageReply>> replies(11);
    // The lambda captures nothing and gets its values as parameters. A waiting coroutine keeps its
    // parameters, but captures would go with the temporary lambda.
    for (auto& r : replies)
        engine::Tasks::run([](HalvaneGraphQLClient* c, std::optional<VozerudPageReply>& out) -> engine::Task<> {
            out = co_await c->FetchVozerudPageAsync(kAddress);
        }(client, r));
    EXPECT_EQ(sent, 10);
    step(3, 1.0 / 60);  // 0.05 s: half a token
    EXPECT_EQ(sent, 10);
    // The bucket lets ten through at once and refills at ten tokens a second, so the eleventh
    // request leaves after about 0.1 s. The tolerance leaves room for whole frames.
    ASSERT_TRUE(stepUntil([&] { return sent == 11; }));
    EXPECT_NEAR(clock->monotonicSeconds(), 0.1, 0.06);
    ASSERT_TRUE(stepUntil([&] { return replies.back().has_value(); }));
}

TEST_F(GraphQLClient, OneClientPerProcess) {
    EXPECT_EQ(&HalvaneGraphQLClient::Instance(), client);
    EXPECT_EQ(client->gameObject().name(), "[HalvaneGraphQLClient]");
    // The second one is destroyed and freed: only a weak handle may ask about it afterwards.
    const auto second = engine::GameObject::create("second").add<HalvaneGraphQLClient>().handle();
    // The duplicate is removed with the step, not inside add, and the first instance stays the one
    // in use.
    step();
    EXPECT_FALSE(second.alive());
    EXPECT_EQ(&HalvaneGraphQLClient::Instance(), client);
}

}  // namespace
