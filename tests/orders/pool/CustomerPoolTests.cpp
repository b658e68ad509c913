// The customer pool: where the roster comes from, the plain draw with its served-id memory,
// the pity chance, and the backend calls against the loopback backend.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/backend/BackendClient.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "orders/pool/CustomerPoolManager.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LoopbackBackend.h"
#include "tests/support/TempDir.h"

namespace {

using Drevikon::Orders::CustomerPoolManager;
using Drevikon::Orders::SeededOrderPRNG;
using testing_support::LoopbackBackend;

// Drives the shared customer pool against a loopback backend, with resources and log output set up
// around each test. A test first picks where the roster comes from (no client, a sandbox session
// or the backend), then loads, then draws customers or reads the counters. The pool is a
// singleton, so its public counters are set directly before the step under test. The generator's
// nonce serves as a count of draws, which shows how many random numbers a customer cost.
class CustomerPool : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Resources::setRoot(testing_support::resourcesDir());
        engine::Log::setConsoleEnabled(false);
    }
    void TearDown() override {
        // A test may leave the resource root on its own empty directory, so it is put back for the
        // tests that follow.
        engine::Resources::setRoot(testing_support::resourcesDir());
        EngineFixture::TearDown();
        engine::Log::setConsoleEnabled(true);
    }
    static CustomerPoolManager& pool() { return CustomerPoolManager::Instance(); }
    // A failed ASSERT in a helper leaves just the helper, so the test body would still go on after
    // a failed load.
    void load() { ASSERT_TRUE(awaitTask(withResult(pool().InitializeAsync({})))); }
    // Gives a task without a result the value true, because awaitTask hands back a result that the
    // tests check for presence. A missing value then means that the task did not complete.
    static engine::Task<bool> withResult(engine::Task<> task) {
        co_await std::move(task);
        co_return true;
    }
    void useBackend() {
        engine::backend::BackendOptions options;
        options.url = backend.url();
        options.anonKey = backend.anonKey();
        client = std::make_unique<engine::backend::BackendClient>(options);
        // The pool gets a raw pointer through a lambda bound to this fixture. The fixture keeps
        // ownership, so the source may be called just while the fixture lives.
        CustomerPoolManager::SetClientSource([this] { return client.get(); });
    }

    LoopbackBackend backend;
    std::unique_ptr<engine::backend::BackendClient> client;
};

TEST_F(CustomerPool, WithoutABackendClientTheRosterIsEmptyAndEveryDrawIsTheGuestWithoutADraw) {
    engine::LogCapture log;
    load();
    EXPECT_TRUE(pool().AllCustomers().empty());
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "[CustomerPoolManager] La autenticacion no esta inicializada."));
    SeededOrderPRNG prng(1, 0);
    // Each draw raises the nonce by one, so an unchanged nonce proves that the guest was returned
    // without touching the random stream.
    const auto nonce = prng.ActionNonce;
    const auto guest = pool().GetNextCustomer(prng);
    EXPECT_EQ(guest->MorbleId, 999999);
    EXPECT_EQ(guest->Name, "Veldaran Guest");
    EXPECT_EQ(guest->Class, "Plant");
    EXPECT_EQ(prng.ActionNonce, nonce);
    // The own-creature roll still draws once per order, and the pity rises.
    auto prngPtr = std::make_shared<SeededOrderPRNG>(1, 0);
    const auto customer = awaitTask(pool().GetNextCustomerAsync(prngPtr));
    ASSERT_TRUE(customer);
    EXPECT_EQ((*customer)->MorbleId, 999999);
    EXPECT_EQ(prngPtr->ActionNonce, 3u);
    EXPECT_EQ(pool().PityCounter, 1);
}

TEST_F(CustomerPool, TheSandboxServesTheShippedRosterThenTheBuiltIns) {
    CustomerPoolManager::SetSandboxSession(true);
    load();
    EXPECT_EQ(pool().AllCustomers().size(), 12u);
    testing_support::TempDir empty;
    // An empty resource root hides the shipped roster of twelve, and the second load replaces it
    // with the five built-in customers.
    engine::Resources::setRoot(empty.path());
    engine::LogCapture log;
    load();
    ASSERT_EQ(pool().AllCustomers().size(), 5u);
    EXPECT_EQ(pool().AllCustomers()[0].MorbleId, 1001);
    EXPECT_EQ(pool().AllCustomers()[4].Name, "Ilvy Tailor");
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "Using fallback starter customers"));
}

TEST_F(CustomerPool, APlainDrawRetriesServedIdsFiveTimesThenTakesTheSixth) {
    CustomerPoolManager::SetSandboxSession(true);
    testing_support::TempDir empty;
    engine::Resources::setRoot(empty.path());
    load();
    // Ids 1001 to 1005 cover the whole built-in roster, so no candidate is fresh and an order uses
    // up all its attempts: the first draw plus five retries move the nonce by 6. Repeating this
    // for four orders shows that the served memory stays in force between draws.
    for (std::int64_t id = 1001; id <= 1005; ++id) pool().RegisterServed(id);
    SeededOrderPRNG prng(99, 0);
    for (int order = 0; order < 4; ++order) {
        const auto before = prng.ActionNonce;
        pool().GetNextCustomer(prng);
        EXPECT_EQ(prng.ActionNonce - before, 6u);
    }
}

TEST_F(CustomerPool, TheHundredAndFirstServedIdClearsTheHistory) {
    for (std::int64_t id = 1; id <= 100; ++id) pool().RegisterServed(id);
    EXPECT_EQ(pool().RecentlyServedCount(), 100u);
    // The history is not trimmed from its oldest end. The id that would exceed 100 empties it
    // first and is then stored, which leaves a count of 1.
    pool().RegisterServed(101);
    EXPECT_EQ(pool().RecentlyServedCount(), 1u);
    EXPECT_TRUE(pool().WasServedRecently(101));
}

TEST_F(CustomerPool, ChanceOfThePlayersOwnCreature) {
    // The base chance is 0.001 per released creature, so 500 give 0.5. It is capped at 10, reached
    // at 10000, and a negative count yields 0.
    const std::pair<int, float> cases[] = {{0, 0.0f}, {1, 0.001f}, {500, 0.5f}, {10000, 10.0f}, {20000, 10.0f}, {-3, 0.0f}};
    for (const auto& [released, chance] : cases) {
        pool().PlayerReleasedCount = released;
        pool().PityCounter = 0;
        EXPECT_FLOAT_EQ(pool().BaseProbability(), chance) << released;
    }
    pool().PlayerReleasedCount = 500;
    pool().PityCounter = 10;
    // Ten steps of pity add 0.1 to the base of 0.5.
    EXPECT_FLOAT_EQ(pool().CurrentProbability(), 0.6f);
}

TEST_F(CustomerPool, NoReleasedCreaturesMeansNoOwnCreatureCallButThePityStillRises) {
    useBackend();
    pool().PlayerWallet = "0xabc";
    pool().PlayerReleasedCount = 0;
    // Even a high pity must not lead to the backend call while the released count is zero.
    pool().PityCounter = 500;
    auto prng = std::make_shared<SeededOrderPRNG>(5, 0);
    ASSERT_TRUE(awaitTask(pool().GetNextCustomerAsync(prng)));
    EXPECT_EQ(backend.requestCount("rpc/get_random_player_released_morble"), 0);
    EXPECT_EQ(pool().PityCounter, 501);
}

TEST_F(CustomerPool, LoadsReleasedCreaturesFromTheBackendAndFallsBackWhenItFails) {
    useBackend();
    for (int i = 0; i < 3; ++i)
        backend.addReleasedVozerud({{"id", 7000 + i}, {"name", "Rel " + std::to_string(i)}, {"genes", "0x1234567890ab"},
                                    {"class", "Bird"}, {"releaser_wallet", "0xother"}});
    load();
    EXPECT_EQ(pool().AllCustomers().size(), 3u);
    EXPECT_EQ(pool().TotalAvailableCount(), 3);

    // The malformed reply does not leave the three creatures of the first load in place: the
    // roster is replaced by the shipped one.
    backend.injectFault("rpc/get_random_released_vozerud", {LoopbackBackend::Fault::Kind::Malformed});
    engine::LogCapture log;
    load();
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "Error al consultar Supabase RPC get_random_released_vozerud"));
    EXPECT_EQ(pool().AllCustomers().size(), 12u);  // the shipped roster
}

TEST_F(CustomerPool, ThePlayersOwnCreatureComesResetsThePityAndItsNameCarriesNoMarkup) {
    useBackend();
    backend.addReleasedVozerud({{"id", 4242}, {"name", "<color=#FF0000>Mine</color>"}, {"genes", "0xfeed"},
                                {"class", "<b>Beast</b>"}, {"releaser_wallet", "0xME"}});
    // The wallet appears in three spellings: 0xME in the backend's row, 0xMe here and 0xme once
    // stored. The count of 1 shows that letter case does not keep them apart.
    ASSERT_TRUE(awaitTask(withResult(pool().InitializePlayerWalletAsync("0xMe"))));
    EXPECT_EQ(pool().PlayerWallet, "0xme");
    EXPECT_EQ(pool().PlayerReleasedCount, 1);
    pool().PityCounter = 100000;  // the roll always wins
    engine::LogCapture log;
    auto prng = std::make_shared<SeededOrderPRNG>(5, 0);
    const auto customer = awaitTask(pool().GetNextCustomerAsync(prng));
    ASSERT_TRUE(customer);
    EXPECT_EQ((*customer)->MorbleId, 4242);
    EXPECT_EQ(pool().PityCounter, 0);
    EXPECT_EQ(prng->ActionNonce, 3u);  // only the roll
    EXPECT_TRUE(pool().WasServedRecently(4242));
    EXPECT_TRUE(log.contains("VISITA DE MORBLE LIBERADO"));
    // All captured Info lines are searched, because the name could surface in a line other than
    // the visit banner.
    for (const auto& line : log.lines(engine::LogLevel::Info))
        EXPECT_EQ(line.find("<color=#FF0000>"), std::string::npos) << "backend markup reached a rich-text line: " << line;
}

TEST_F(CustomerPool, AReleasedCountThatIsNoNumberLeavesTheCountAsItWas) {
    useBackend();
    pool().PlayerReleasedCount = 7;
    backend.injectFault("rpc/get_player_released_count", {LoopbackBackend::Fault::Kind::Malformed});
    ASSERT_TRUE(awaitTask(withResult(pool().InitializePlayerWalletAsync("0xabc"))));
    EXPECT_EQ(pool().PlayerReleasedCount, 7);
    // An empty wallet sets the count to 0, unlike the failed call above, which keeps the old 7.
    ASSERT_TRUE(awaitTask(withResult(pool().InitializePlayerWalletAsync(""))));
    EXPECT_EQ(pool().PlayerReleasedCount, 0);
}

}  // namespace
