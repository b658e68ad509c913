// The wallet base against the loopback backend: what the load did not apply is never sent as a
// delta, and after a failed synchronisation the base learnt again keeps what another device
// changed on the backend meanwhile.
#include <gtest/gtest.h>

#include <string>

#include "roster/materials/PlayerMaterialsInventory.h"
#include "tests/account/cloud/CloudStateFixture.h"

namespace cloud_tests {
namespace {

using Fault = testing_support::LoopbackBackend::Fault;
using Drevikon::Vozerud::Configs::LaborResourceType;
using Drevikon::Vozerud::Labor::PlayerMaterialsInventory;

class CloudWalletBase : public CloudStateFixture {
protected:
    // An account the backend knows, with no vTARNEL.
    void knownAccount(const std::string& subject, std::int64_t gold, std::int64_t virtualTarnel) {
        signIn(subject);
        backend.updatePlayer(userId(), [&](auto& p) {
            p.exists = true;
            p.wallet.gold = gold;
            p.wallet.virtualTarnel = virtualTarnel;
        });
    }
    testing_support::LoopbackBackend::Wallet wallet(const std::string& subject) {
        return backend.player(backend.userIdForSubject(subject)).wallet;
    }
};

TEST_F(CloudWalletBase, AFreshDevicesStartingVtarnelIsNotAddedToAnExistingPlayer) {
    deviceVirtualTarnel = 20;  // what a fresh install starts with
    knownAccount("g-ana", 1'000, 0);
    enterMainScene();
    ASSERT_TRUE(sync());
    ASSERT_TRUE(sync());
    EXPECT_EQ(wallet("g-ana").virtualTarnel, 0);
    EXPECT_EQ(wallet("g-ana").gold, 1'000);
    EXPECT_EQ(user().HardCurrency().Value(), 0) << "the device shows the backend's balance once it answered";
}

TEST_F(CloudWalletBase, ABalanceLeftByAnotherAccountIsNeverCarriedOver) {
    knownAccount("g-ana", 1'000, 5'000);
    enterMainScene();
    ASSERT_TRUE(sync());
    ASSERT_EQ(user().HardCurrency().Value(), 5'000);
    leaveMainScene();

    // The same device signs into another account the backend knows, with no vTARNEL.
    deviceVirtualTarnel = 5'000;
    knownAccount("g-bea", 2'000, 0);
    enterMainScene();
    ASSERT_TRUE(sync());
    EXPECT_EQ(wallet("g-bea").virtualTarnel, 0);
    EXPECT_EQ(wallet("g-bea").gold, 2'000);
    EXPECT_EQ(wallet("g-ana").virtualTarnel, 5'000);
    // The player's own change after the load is still sent.
    user().HardCurrency().SetValue(user().HardCurrency().Value() + 30);
    ASSERT_TRUE(sync());
    EXPECT_EQ(wallet("g-bea").virtualTarnel, 30);
}

struct FailedSyncCase {
    const char* name;
    Fault fault;
    bool appliedByServer;
};

void PrintTo(const FailedSyncCase& c, std::ostream* os) { *os << c.name; }

class CloudWalletBaseAfterFailure : public CloudWalletBase, public testing::WithParamInterface<FailedSyncCase> {};

TEST_P(CloudWalletBaseAfterFailure, AnotherDevicesChangeMeanwhileIsKept) {
    const auto& c = GetParam();
    auth().SetRequestTimeouts(std::chrono::milliseconds(500), std::chrono::milliseconds(800));
    knownAccount("g-ana", 10'000, 0);
    backend.updatePlayer(userId(), [](auto& p) {
        p.hasSharedInventory = true;
        p.sharedInventory = {{"WoodPine", 5}};
    });
    enterMainScene();
    auto& materials = PlayerMaterialsInventory::Instance();
    ASSERT_EQ(materials.GetAmount(LaborResourceType::WoodPine), 5);
    // The player earns 300 gold and 3 wood; that sync fails.
    user().SoftCurrency().SetValue(10'300);
    materials.AddMaterial(LaborResourceType::WoodPine, 3);
    backend.injectFault("rpc/sync_pellucine_snapshot", c.fault);
    const int before = backend.player(userId()).syncCount;
    EXPECT_FALSE(sync());
    if (c.appliedByServer) {  // a late reply still lands: wait until the backend has it
        ASSERT_TRUE(stepUntil([&] { return backend.player(userId()).syncCount > before; }));
    }
    backend.clearFaults();
    // Another device spends 5,000 gold and 2 wood on the backend meanwhile; the player earns 50 more here.
    backend.updatePlayer(userId(), [](auto& p) {
        p.wallet.gold -= 5'000;
        p.sharedInventory["WoodPine"] = p.sharedInventory.value("WoodPine", 0) - 2;
    });
    user().SoftCurrency().SetValue(user().SoftCurrency().Value() + 50);
    ASSERT_TRUE(sync());
    // Every change once: 10,000 + 300 + 50 - 5,000 gold and 5 + 3 - 2 wood, the same on both sides.
    EXPECT_EQ(wallet("g-ana").gold, 5'350);
    EXPECT_EQ(user().SoftCurrency().Value(), 5'350);
    EXPECT_EQ(backend.player(userId()).sharedInventory["WoodPine"], 6);
    EXPECT_EQ(materials.GetAmount(LaborResourceType::WoodPine), 6);
    ASSERT_TRUE(sync());
    EXPECT_EQ(wallet("g-ana").gold, 5'350);
    EXPECT_EQ(backend.player(userId()).sharedInventory["WoodPine"], 6);
}

const FailedSyncCase kFailedSyncs[] = {
    {"ServerError", {Fault::Kind::Status, 500, 0, 1}, false},
    {"Malformed", {Fault::Kind::Malformed, 0, 0, 1}, false},
    {"Empty", {Fault::Kind::Empty, 0, 0, 1}, false},
    {"TimeOut", {Fault::Kind::Hang, 0, 0, 1}, false},
    {"DroppedAfterApply", {Fault::Kind::DropAfterApply, 0, 0, 1}, true},
    {"LateApplied", {Fault::Kind::Delay, 0, 1'500, 1}, true},
};

INSTANTIATE_TEST_SUITE_P(EachFailure, CloudWalletBaseAfterFailure, testing::ValuesIn(kFailedSyncs),
                         [](const testing::TestParamInfo<FailedSyncCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cloud_tests
