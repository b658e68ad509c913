// The single-flight synchronisation against the loopback backend: wallet reconciliation, the
// base learnt before any delta, and a table of faults on both calls after which the wallet and
// the shared inventory on both sides equal what one application of each change gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/state/SnapshotFile.h"
#include "account/state/SnapshotJson.h"
#include "roster/materials/PlayerMaterialsInventory.h"
#include "tests/account/cloud/CloudStateFixture.h"

namespace cloud_tests {
namespace {

using Fault = testing_support::LoopbackBackend::Fault;
using Drevikon::Vozerud::Configs::LaborResourceType;
using Drevikon::Vozerud::Labor::PlayerMaterialsInventory;

PlayerMaterialsInventory& materials() { return PlayerMaterialsInventory::Instance(); }

class CloudSync : public CloudStateFixture {
protected:
    // A player the backend knows: 1,000 gold, 7 vTARNEL, 5 pine wood.
    void startKnownPlayer() {
        signIn();
        backend.updatePlayer(userId(), [](auto& p) {
            p.exists = true;
            p.wallet.gold = 1'000;
            p.wallet.virtualTarnel = 7;
            p.hasSharedInventory = true;
            p.sharedInventory = {{"WoodPine", 5}};
        });
        enterMainScene();
        ASSERT_EQ(user().SoftCurrency().Value(), 1'000);
        ASSERT_EQ(materials().GetAmount(LaborResourceType::WoodPine), 5);
    }
    std::int64_t serverGold() { return backend.player(userId()).wallet.gold; }
    std::int64_t serverWood() {
        const auto inv = backend.player(userId()).sharedInventory;
        return inv.contains("WoodPine") ? inv["WoodPine"].get<std::int64_t>() : 0;
    }
};

TEST_F(CloudSync, SendsTheChangeSinceTheBaseAndKeepsWhatWasEarnedDuringTheCall) {
    startKnownPlayer();
    user().SoftCurrency().SetValue(1'200);
    // The backend credits 3,800 elsewhere meanwhile and answers slowly; the player earns 50.
    backend.updatePlayer(userId(), [](auto& p) { p.wallet.gold += 3'800; });
    backend.injectFault("rpc/sync_pellucine_snapshot", {Fault::Kind::Delay, 0, 300, 1});
    bool done = false;
    engine::Tasks::run([](Manager& m, bool& d) -> engine::Task<> {
        co_await m.SyncSnapshotToCloudAsync();
        d = true;
    }(manager(), done));
    step(2);
    user().SoftCurrency().SetValue(1'250);
    ASSERT_TRUE(stepUntil([&] { return done; }));
    const auto sent = nlohmann::json::parse(backend.lastBody("rpc/sync_pellucine_snapshot"));
    EXPECT_EQ(sent["p_wallet_delta"]["delta_gold"], 200);
    EXPECT_EQ(sent["p_wallet"], sent["p_wallet_delta"]);
    EXPECT_TRUE(sent["p_snapshot"].is_object());
    EXPECT_EQ(serverGold(), 5'000);
    EXPECT_EQ(user().SoftCurrency().Value(), 5'050);
    EXPECT_EQ(manager().LastSyncedGold(), 5'000);
}

TEST_F(CloudSync, TheBoundWalletDisplayShowsTheTarnelBalanceOfEachLoadAndSync) {
    std::vector<std::int64_t> shown;
    Manager::SetWalletDisplay([&](std::int64_t tarnel) { shown.push_back(tarnel); });
    signIn();
    backend.updatePlayer(userId(), [](auto& p) {
        p.exists = true;
        p.wallet.gold = 1'000;
        p.wallet.tarnel = 42;
    });
    enterMainScene();
    ASSERT_FALSE(shown.empty()) << "the load of a player with no stored game refreshes the wallet";
    EXPECT_EQ(shown.back(), 42);
    backend.updatePlayer(userId(), [](auto& p) { p.wallet.tarnel = 43; });
    EXPECT_TRUE(await(manager().SyncSnapshotToCloudAsync()));
    Manager::SetWalletDisplay(nullptr);
    EXPECT_EQ(shown.back(), 43);
}

TEST_F(CloudSync, ASecondRequestWhileOneRunsIsTurnedAway) {
    startKnownPlayer();
    backend.injectFault("rpc/sync_pellucine_snapshot", {Fault::Kind::Delay, 0, 200, 1});
    std::optional<bool> first;
    engine::Tasks::run([](Manager& m, std::optional<bool>& r) -> engine::Task<> { r = co_await m.SyncSnapshotToCloudAsync(); }(
        manager(), first));
    step();
    EXPECT_FALSE(await(manager().SyncSnapshotToCloudAsync()));
    ASSERT_TRUE(stepUntil([&] { return first.has_value(); }));
    EXPECT_TRUE(*first);
    EXPECT_EQ(backend.requestCount("rpc/sync_pellucine_snapshot"), 1);
}

TEST_F(CloudSync, AReplyWithoutAWalletMovesTheBaseToWhatWasSent) {
    startKnownPlayer();
    user().SoftCurrency().SetValue(1'300);
    backend.injectFault("rpc/sync_pellucine_snapshot", {Fault::Kind::AppliedBody, 0, 0, 1, R"({"success":true})"});
    ASSERT_TRUE(sync());
    EXPECT_EQ(serverGold(), 1'300);
    EXPECT_EQ(manager().LastSyncedGold(), 1'300);
    // Nothing changed since: the next delta is 0, not the 300 again.
    ASSERT_TRUE(sync());
    EXPECT_EQ(serverGold(), 1'300);
    EXPECT_EQ(user().SoftCurrency().Value(), 1'300);
}

TEST_F(CloudSync, AQuietGameStillSynchronisesEveryFiveMinutesAndADirtySaveRestartsTheCount) {
    manager(true);
    startKnownPlayer();
    const auto syncs = [&] { return backend.requestCount("rpc/sync_pellucine_snapshot"); };
    // What the cloud start changed is saved and synchronised at the first tick.
    // The loop counts its ticks from the end of the last synchronisation, so each wait below
    // lasts until the reply is in: game time spent waiting for it is then never counted twice,
    // however slowly the machine answers.
    runFor(30, 0.1);
    ASSERT_TRUE(stepUntil([&] { return !manager().IsDirty() && !manager().IsSyncing(); }));
    const int atStart = syncs();
    runFor(265, 0.1);
    EXPECT_EQ(syncs(), atStart);
    runFor(40, 0.1);
    ASSERT_TRUE(stepUntil([&] { return syncs() == atStart + 1 && !manager().IsSyncing(); }));
    // A change: saved and synchronised at the next tick, and the five minutes count from there.
    user().SoftCurrency().SetValue(1'100);
    runFor(30, 0.1);
    ASSERT_TRUE(stepUntil([&] { return syncs() == atStart + 2 && !manager().IsSyncing(); }));
    runFor(280, 0.1);
    EXPECT_EQ(syncs(), atStart + 2);
    runFor(30, 0.1);
    EXPECT_TRUE(stepUntil([&] { return syncs() == atStart + 3; }));
    EXPECT_EQ(serverGold(), 1'100);
}

struct FaultCase {
    const char* name;
    const char* route;  // the call that fails once
    Fault fault;
    bool appliedByServer;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class CloudFaults : public CloudSync, public testing::WithParamInterface<FaultCase> {};

TEST_P(CloudFaults, EveryChangeReachesBothSidesExactlyOnce) {
    const FaultCase& c = GetParam();
    auth().SetRequestTimeouts(std::chrono::milliseconds(500), std::chrono::milliseconds(800));
    const bool onLoad = std::string(c.route) == "rpc/load_pellucine_snapshot";
    signIn();
    backend.updatePlayer(userId(), [](auto& p) {
        p.exists = true;
        p.wallet.gold = 1'000;
        p.hasSharedInventory = true;
        p.sharedInventory = {{"WoodPine", 5}};
    });
    if (onLoad) {
        // The device's own record holds more than the backend: none of it may reach the backend.
        deviceGold = 2'000'000;
        backend.injectFault(c.route, c.fault);
    }
    enterMainScene();
    const std::int64_t goldAtStart = user().SoftCurrency().Value();
    const int woodAtStart = materials().GetAmount(LaborResourceType::WoodPine);

    // The player earns 200 gold and 3 wood; the next exchange meets the fault.
    user().SoftCurrency().SetValue(static_cast<std::int32_t>(goldAtStart + 200));
    materials().AddMaterial(LaborResourceType::WoodPine, 3);
    ASSERT_TRUE(manager().SaveSnapshotImmediate());
    if (!onLoad) {
        backend.injectFault(c.route, c.fault);
        const int before = backend.player(userId()).syncCount;
        sync();
        if (c.appliedByServer) {  // a late reply still lands: wait until the backend has it
            ASSERT_TRUE(stepUntil([&] { return backend.player(userId()).syncCount > before; }));
        }
    }
    backend.clearFaults();
    // The local snapshot is intact through the fault.
    {
        Drevikon::Core::Saves::SnapshotFile file(dataDir.path(), std::filesystem::path(manager().SaveFilePath()).filename().string(), store);
        const auto read = file.Read();
        ASSERT_EQ(read.status, Drevikon::Core::Saves::SnapshotFile::ReadResult::Status::Read);
        EXPECT_EQ(Drevikon::Core::Saves::ReadSnapshotJson(read.text).status, Drevikon::Core::Saves::SnapshotReadStatus::Ok);
    }

    // 50 gold and 1 wood more, then a good exchange.
    user().SoftCurrency().SetValue(user().SoftCurrency().Value() + 50);
    materials().AddMaterial(LaborResourceType::WoodPine, 1);
    ASSERT_TRUE(sync());
    // One application of each change: 1,000 + 200 + 50 and 5 + 3 + 1, the same on both sides.
    EXPECT_EQ(serverGold(), 1'250);
    EXPECT_EQ(user().SoftCurrency().Value(), 1'250);
    EXPECT_EQ(serverWood(), 9);
    EXPECT_EQ(materials().GetAmount(LaborResourceType::WoodPine), 9);
    // No delta left before the base was learnt from the backend.
    if (onLoad) {
        EXPECT_EQ(backend.requestCount("rpc/load_pellucine_snapshot"), 2);
    }
    // And it stays so: a clean exchange changes nothing.
    ASSERT_TRUE(sync());
    EXPECT_EQ(serverGold(), 1'250);
    EXPECT_EQ(serverWood(), 9);
    (void)woodAtStart;
}

const FaultCase kFaults[] = {
    {"LoadTimeOut", "rpc/load_pellucine_snapshot", {Fault::Kind::Hang, 0, 0, 1}, false},
    {"Load5xx", "rpc/load_pellucine_snapshot", {Fault::Kind::Status, 503, 0, 1}, false},
    {"LoadMalformed", "rpc/load_pellucine_snapshot", {Fault::Kind::Malformed, 0, 0, 1}, false},
    {"LoadEmpty", "rpc/load_pellucine_snapshot", {Fault::Kind::Empty, 0, 0, 1}, false},
    {"LoadDropped", "rpc/load_pellucine_snapshot", {Fault::Kind::DropAfterApply, 0, 0, 1}, false},
    {"SyncTimeOut", "rpc/sync_pellucine_snapshot", {Fault::Kind::Hang, 0, 0, 1}, false},
    {"SyncLateApplied", "rpc/sync_pellucine_snapshot", {Fault::Kind::Delay, 0, 1'500, 1}, true},
    {"Sync5xx", "rpc/sync_pellucine_snapshot", {Fault::Kind::Status, 500, 0, 1}, false},
    {"SyncMalformed", "rpc/sync_pellucine_snapshot", {Fault::Kind::Malformed, 0, 0, 1}, false},
    {"SyncEmpty", "rpc/sync_pellucine_snapshot", {Fault::Kind::Empty, 0, 0, 1}, false},
    {"SyncDroppedAfterApply", "rpc/sync_pellucine_snapshot", {Fault::Kind::DropAfterApply, 0, 0, 1}, true},
};

INSTANTIATE_TEST_SUITE_P(EachCallAndFault, CloudFaults, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cloud_tests
