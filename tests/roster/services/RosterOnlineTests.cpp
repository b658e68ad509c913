/*
 * Starts a signed-in roster service against a loopback server and checks what its gather leaves in
 * the roster. Each test fills in the server's state, then calls startRoster(), then steps the
 * clock until the expected entries are there. Nine entries are present whatever the server sends,
 * so the expected sizes are nine plus what the unlocked list and the wallet add.
 */
#include <gtest/gtest.h>

#include "tests/roster/services/RosterRig.h"
#include "tests/support/LoopbackGraphQL.h"

using namespace roster_test;
using Fault = testing_support::LoopbackBackend::Fault;

TEST_F(RosterOnline, SignedInTheRosterGathersUnlockedCriticalAndStreamedVozerud) {
    auto unlocked = nlohmann::json::parse(R"([
        {"id":"starter-tobbo","name":"Tobbo Prime","class":"plant","is_starter":false,"mxpInfo":{"level":0}},
        {"id":"gift-1","name":"Gift","class":"Bird","parts":[]},
        {"id":"gift-2","name":"Gift Two","newGenes":"0xabc","mxpInfo":{"level":7},
         "parts":[{"name":"Sharp","type":"horn","class":"Mech","stage":2,"specialGenes":"x"}]}
    ])");
    server.updatePlayer(userId, [&](auto& player) {
        player.exists = true;
        player.unlockedVozerud = unlocked;
    });
    server.setWalletVozerud(kOwner, testing_support::LoopbackGraphQL::makeWallet(250, 1000));
    engine::Prefs::setString(MorbleInventoryService::PrefsFavoritesKey, "1240,starter-wexa");
    startRoster();  // signed in: the wake starts a gather
    // Three unlocked entries add only two, because starter-tobbo updates one of the nine: 9 + 2 +
    // 250 = 261.
    ASSERT_TRUE(stepUntil([&] { return roster->AllVozerud().size() == 9u + 2u + 250u; }));
    const auto tobbo = roster->GetMorble("starter-tobbo");
    EXPECT_EQ(tobbo->name, "Tobbo Prime");
    EXPECT_TRUE(tobbo->isStarter);
    // A level of 0 becomes stage 1, while gift-2's level 7 is taken as it is.
    EXPECT_EQ(tobbo->stage, 1);
    EXPECT_EQ(tobbo->parts.size(), 6u);  // generated
    EXPECT_EQ(roster->AllVozerud().front()->id, "starter-tobbo");  // kept its place
    EXPECT_TRUE(roster->GetMorble("gift-1")->parts.empty());
    const auto gift2 = roster->GetMorble("gift-2");
    EXPECT_EQ(gift2->stage, 7);
    EXPECT_EQ(gift2->genes, "0xabc");
    ASSERT_EQ(gift2->parts.size(), 1u);
    EXPECT_EQ(gift2->parts[0].id, "gift-2_horn");
    EXPECT_EQ(gift2->parts[0].type, Model::MorblePartType::Horn);
    EXPECT_NE(roster->GetMorble("1240"), nullptr);
    EXPECT_FALSE(roster->GetMorble("1240")->isStarter);
}

TEST_F(RosterOnline, AFailedFirstPageDoesNotLoseTheFirstHundred) {
    server.setWalletVozerud(kOwner, testing_support::LoopbackGraphQL::makeWallet(150, 1000));
    // Set before the service starts, because its wake begins the gather that has to meet the
    // fault.
    server.injectFault("graphql", {Fault::Kind::Status, 503, 0, 1});
    startRoster();
    ASSERT_TRUE(stepUntil([&] { return roster->AllVozerud().size() == 9u + 150u; }));
    EXPECT_NE(roster->GetMorble("1000"), nullptr);
    EXPECT_NE(roster->GetMorble("1149"), nullptr);
}

TEST_F(RosterOnline, AnUnlockedListThatCannotBeReadKeepsWhatWasReadBeforeIt) {
    server.updatePlayer(userId, [&](auto& player) {
        player.exists = true;
        // The text level makes u-2 unreadable and reading stops there, so u-3 is lost although it
        // is well formed.
        player.unlockedVozerud = nlohmann::json::parse(R"([{"id":"u-1"},{"id":"u-2","mxpInfo":{"level":"high"}},{"id":"u-3"}])");
    });
    // The account link reads address when called, so clearing it here still takes effect and the
    // service starts without a wallet address.
    address.clear();
    startRoster();
    ASSERT_TRUE(stepUntil([&] { return roster->GetMorble("u-1") != nullptr; }));
    EXPECT_EQ(roster->GetMorble("u-2"), nullptr);
    EXPECT_EQ(roster->GetMorble("u-3"), nullptr);
    EXPECT_EQ(roster->AllVozerud().size(), 10u);
}
