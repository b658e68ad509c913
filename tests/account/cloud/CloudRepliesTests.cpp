// The readers of the load and sync replies, and the wallet's reconciliation.
#include <gtest/gtest.h>

#include <limits>

#include "account/state/CloudReplies.h"

namespace {

using namespace Drevikon::Core::Saves;

TEST(CloudReplies, ReconciledBalanceIsTheServersPlusWhatChangedDuringTheCall) {
    EXPECT_EQ(ReconciledBalance(5'000, 1'200, 1'250), 5'050);
    EXPECT_EQ(ReconciledBalance(5'000, 1'200, 1'200), 5'000);
    EXPECT_EQ(ReconciledBalance(0, 10, 0), -10);
    EXPECT_EQ(ReconciledBalance(std::numeric_limits<std::int64_t>::max(), 0, 10), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(ReconciledBalance(std::numeric_limits<std::int64_t>::min(), 0, 0), std::numeric_limits<std::int32_t>::min());
}

TEST(CloudReplies, ExistsCountsOnlyAsAnExplicitBool) {
    struct Case {
        const char* text;
        LoadReply::Exists exists;
    };
    const Case cases[] = {
        {R"({"exists":false})", LoadReply::Exists::No},
        {R"({"exists":true})", LoadReply::Exists::Yes},
        {R"({})", LoadReply::Exists::Unstated},
        {R"({"exists":0})", LoadReply::Exists::Unstated},
        {R"({"exists":"false"})", LoadReply::Exists::Unstated},
        {R"({"exists":null,"wallet":{"gold_balance":5}})", LoadReply::Exists::Unstated},
    };
    for (const auto& c : cases) {
        std::string why;
        const auto reply = ParseLoadReply(c.text, why);
        ASSERT_TRUE(reply) << c.text << ": " << why;
        EXPECT_EQ(reply->exists, c.exists) << c.text;
    }
}

TEST(CloudReplies, AWalletIsReadWheneverItIsThereAZeroIncluded) {
    std::string why;
    const auto reply = ParseSyncReply(R"({"wallet":{"gold_balance":0,"virtual_tarnel_balance":0}})", why);
    ASSERT_TRUE(reply);
    ASSERT_TRUE(reply->wallet);
    EXPECT_EQ(reply->wallet->gold, 0);
    EXPECT_EQ(reply->wallet->virtualTarnel, 0);
    EXPECT_FALSE(reply->wallet->tarnel);
    EXPECT_FALSE(ParseSyncReply(R"({"success":true})", why)->wallet);
}

TEST(CloudReplies, DamagedMoneyOrCountsRefuseTheWholeReply) {
    for (const char* text : {"", "not json", "[1,2]", R"({"wallet": {"gold_balance": 12,)", R"({"wallet":{"gold_balance":"12"}})",
                             R"({"wallet":{"gold_balance":1.5}})", R"({"wallet":{"gold_balance":18446744073709551615}})",
                             R"({"wallet":[1]})", R"({"shared_inventory":[1]})", R"({"shared_inventory":"x"})"}) {
        std::string why;
        EXPECT_FALSE(ParseSyncReply(text, why)) << text;
        EXPECT_FALSE(why.empty()) << text;
        why.clear();
        EXPECT_FALSE(ParseLoadReply(text, why)) << text;
    }
}

TEST(CloudReplies, ServerTimeFallsBackToTheTimestampAndIgnoresWhatIsNoInteger) {
    std::string why;
    EXPECT_EQ(ParseSyncReply(R"({"server_timestamp":1800000000})", why)->serverTime, 1'800'000'000);
    EXPECT_EQ(ParseSyncReply(R"({"server_time":17,"server_timestamp":1800000000})", why)->serverTime, 17);
    EXPECT_FALSE(ParseSyncReply(R"({"server_time":"17"})", why)->serverTime);
}

TEST(CloudReplies, TheSnapshotMemberIsAnObjectOrJsonTextInAString) {
    std::string why;
    auto reply = ParseLoadReply(R"({"exists":true,"snapshot":"{\"board\":{}}"})", why);
    ASSERT_TRUE(reply && reply->snapshot);
    EXPECT_TRUE(reply->snapshot->contains("board"));
    reply = ParseLoadReply(R"({"exists":true,"snapshot":"{oops"})", why);
    ASSERT_TRUE(reply);
    EXPECT_FALSE(reply->snapshot);
    EXPECT_TRUE(reply->snapshotUnreadable);
    reply = ParseLoadReply(R"({"exists":true,"snapshot":null})", why);
    EXPECT_FALSE(reply->snapshot);
    EXPECT_FALSE(reply->snapshotUnreadable);
}

}  // namespace
