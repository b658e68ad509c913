/*
 * Checks the loopback server's random fault plans: reading a plan from text, drawing from a seed,
 * and the way each kind of fault shows up in a client call. The parsing test needs no server. The
 * others start a LoopbackBackend, sign a client in while no plan is set, and only then install
 * one, so a drawn fault can't spoil the sign-in. What the server did is judged from the faults it
 * reports and from the player's sync count.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/backend/BackendClient.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LoopbackBackend.h"

using namespace engine;
using namespace engine::backend;
using testing_support::LoopbackBackend;
using Fault = LoopbackBackend::Fault;

namespace {

// A rate is required and must lie from 0 to 1, both ends included. A repeated kind is kept once,
// so hang+hang gives a single Hang, and leaving kinds out gives the default list. Unknown keys or
// kinds, an empty list and a seed too big for 32 bits refuse the whole plan.
TEST(LoopbackFaultPlan, ReadsAPlanAndRefusesWhatDoesNotRead) {
    struct Case {
        const char* text;
        bool reads;
        double rate;
        std::vector<Fault::Kind> kinds;
    } cases[] = {
        {"seed=7,rate=0.2", true, 0.2, LoopbackBackend::FaultPlan{}.kinds},
        {"rate=1,kinds=5xx+dropped", true, 1.0, {Fault::Kind::Status, Fault::Kind::DropAfterApply}},
        {"rate=0,kinds=hang+hang,delay-ms=300", true, 0.0, {Fault::Kind::Hang}},
        {"seed=7", false, 0, {}},
        {"rate=1.5", false, 0, {}},
        {"rate=-1", false, 0, {}},
        {"rate=0.2,kinds=lost", false, 0, {}},
        {"rate=0.2,kinds=", false, 0, {}},
        {"rate=0.2,colour=red", false, 0, {}},
        {"seed=99999999999,rate=0.2", false, 0, {}},
        {"", false, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string why;
        const auto plan = LoopbackBackend::parseFaultPlan(c.text, why);
        ASSERT_EQ(plan.has_value(), c.reads) << why;
        if (!plan) {
            // A refusal must also give its reason.
            EXPECT_FALSE(why.empty());
            continue;
        }
        EXPECT_DOUBLE_EQ(plan->rate, c.rate);
        EXPECT_EQ(plan->kinds, c.kinds);
    }
    std::string why;
    const auto plan = LoopbackBackend::parseFaultPlan("seed=7,rate=0.5,delay-ms=300", why);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->seed, 7u);
    EXPECT_EQ(plan->delayMs, 300);
}

class LoopbackFaultPlanTest : public testing_support::EngineFixture {
protected:
    std::unique_ptr<BackendClient> signedInClient(LoopbackBackend& server) {
        BackendOptions options;
        options.url = server.url();
        options.anonKey = server.anonKey();
        options.connectTimeout = std::chrono::milliseconds(2000);
        // Hang and Delay show up as transport failures only because the client gives up after this
        // time.
        options.totalTimeout = std::chrono::milliseconds(600);
        auto client = std::make_unique<BackendClient>(options);
        EXPECT_TRUE(await(client->signInAnonymously()).ok());
        return client;
    }

    // The faults a plan draws for a run of the same calls.
    std::vector<std::string> faultsDrawn(std::uint32_t seed) {
        LoopbackBackend server;
        auto client = signedInClient(server);
        std::vector<std::string> drawn;
        std::mutex guard;
        LoopbackBackend::FaultPlan plan;
        plan.seed = seed;
        plan.rate = 0.5;
        plan.kinds = {Fault::Kind::Status, Fault::Kind::Empty, Fault::Kind::Malformed};
        // The callback and the final read share one lock. Only requests that drew a fault are
        // reported, so the list can be shorter than the 24 calls.
        server.setFaultPlan(plan, [&](const std::string& route, const Fault& fault) {
            std::lock_guard lock(guard);
            drawn.push_back(route + " " + std::string(LoopbackBackend::faultName(fault.kind)));
        });
        // Each call is awaited before the next, which keeps the order of draws the same from run
        // to run.
        for (int i = 0; i < 24; ++i) await(client->rpc("load_pellucine_snapshot"));
        std::lock_guard lock(guard);
        return drawn;
    }
};

TEST_F(LoopbackFaultPlanTest, TheSameSeedDrawsTheSameFaultsAndEachIsTold) {
    const auto first = faultsDrawn(11);
    EXPECT_EQ(faultsDrawn(11), first);
    EXPECT_NE(faultsDrawn(12), first);
    // About half of 24 requests; never none, never all.
    EXPECT_GT(first.size(), 3u);
    EXPECT_LT(first.size(), 21u);
    // rfind from position 0 is a starts-with test: every entry must name the called route.
    for (const auto& f : first) EXPECT_EQ(f.rfind("rpc/load_pellucine_snapshot ", 0), 0u) << f;
}

TEST_F(LoopbackFaultPlanTest, EachKindFailsTheCallAsItsInjectedFaultDoes) {
    LoopbackBackend server;
    auto client = signedInClient(server);
    const std::string user = client->currentUser()->id;
    struct Case {
        Fault::Kind kind;
        BackendFailure failure;
        bool applied;
    } cases[] = {
        {Fault::Kind::Status, BackendFailure::Status, false},
        {Fault::Kind::Malformed, BackendFailure::Malformed, false},
        {Fault::Kind::Empty, BackendFailure::Empty, false},
        {Fault::Kind::Hang, BackendFailure::Transport, false},
        {Fault::Kind::Delay, BackendFailure::Transport, true},
        {Fault::Kind::DropAfterApply, BackendFailure::Transport, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(LoopbackBackend::faultName(c.kind)));
        LoopbackBackend::FaultPlan plan;
        // Rate 1 with a single kind leaves nothing to chance.
        plan.rate = 1.0;
        plan.kinds = {c.kind};
        server.setFaultPlan(plan);
        // The count grows over the cases, so each one compares with its own starting value.
        const int before = server.player(user).syncCount;
        const RpcResult out = await(client->rpc("sync_pellucine_snapshot", {{"p_wallet_delta", {{"delta_gold", 5}}}}));
        EXPECT_EQ(out.error.failure, c.failure);
        if (c.applied) {
            // A delayed call is applied after the client has timed out, so the count has to be
            // waited for.
            EXPECT_TRUE(stepUntil([&] { return server.player(user).syncCount == before + 1; }));
        } else {
            EXPECT_EQ(server.player(user).syncCount, before);
        }
    }
    LoopbackBackend::FaultPlan off;
    // A default plan draws no faults, so the same server serves calls normally again.
    server.setFaultPlan(off);
    EXPECT_TRUE(await(client->rpc("sync_pellucine_snapshot")).ok());
}

}  // namespace
