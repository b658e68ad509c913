// The readers of the load and sync replies, and the wallet's reconciliation.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "account/state/CloudReplies.h"

namespace {

using namespace Drevikon::Core::Saves;

// The arguments are the balance the server answered, the balance when the call was sent and the
// balance now, giving server + (now - sent): 5,000 + (1,250 - 1,200) = 5,050. A player who changed
// nothing during the call ends on the server's figure.
TEST(CloudReplies, ReconciledBalanceIsTheServersPlusWhatChangedDuringTheCall) {
    EXPECT_EQ(ReconciledBalance(5'000, 1'200, 1'250), 5'050);
    EXPECT_EQ(ReconciledBalance(5'000, 1'200, 1'200), 5'000);
    // Spending during the call can take the result below zero, since no floor at 0 is applied: 0 +
    // (0 - 10) = -10.
    EXPECT_EQ(ReconciledBalance(0, 10, 0), -10);
    // The inputs are 64-bit but the result is held to the 32-bit range. Adding 10 to the largest
    // 64-bit value would overflow, so the limit has to hold without first forming that sum in 64
    // bits.
    EXPECT_EQ(ReconciledBalance(std::numeric_limits<std::int64_t>::max(), 0, 10), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(ReconciledBalance(std::numeric_limits<std::int64_t>::min(), 0, 0), std::numeric_limits<std::int32_t>::min());
}

// Three states keep a reply that says "no such player" apart from one that says nothing. A number,
// a string or null is not converted, and none of them refuses the reply. The last case shows that
// a wallet beside a null "exists" does not imply that the player exists.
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

// A balance of 0 has to stay distinct from a missing one, so each balance is an optional: gold
// reads as 0 here, while the tarnel balance that was not sent stays empty. A reply with no wallet
// member is still accepted, with the wallet itself empty.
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

// One bad balance or a shared inventory of the wrong type refuses everything, so no part of such a
// reply can be applied. Both readers are held to this. 18446744073709551615 is the largest
// unsigned 64-bit value; squeezed into a signed one it would turn into -1, so it is refused
// instead.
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

// What a reply reads as, in one line: "refused", or the server time, the three balances and
// whether a shared inventory came ("-" for none).
std::string optionalText(const std::optional<std::int64_t>& v) { return v ? std::to_string(*v) : "-"; }
// A lone "-" means no wallet came, while "-/-/-" means a wallet came without a usable balance. The
// order is gold, virtual tarnel, tarnel.
std::string walletText(const std::optional<CloudWallet>& w) {
    if (!w) return "-";
    return optionalText(w->gold) + "/" + optionalText(w->virtualTarnel) + "/" + optionalText(w->tarnel);
}
// A refusal that leaves the reason empty gets its own text, so it cannot match a row that expects
// "refused".
std::string syncText(const char* text) {
    std::string why;
    const auto r = ParseSyncReply(text, why);
    if (!r) return why.empty() ? "refused without a reason" : "refused";
    return "t=" + optionalText(r->serverTime) + " w=" + walletText(r->wallet) + " i=" + (r->sharedInventory ? "1" : "-");
}
std::string loadText(const char* text) {
    std::string why;
    const auto r = ParseLoadReply(text, why);
    if (!r) return why.empty() ? "refused without a reason" : "refused";
    const char* exists = r->exists == LoadReply::Exists::Yes ? "Y" : r->exists == LoadReply::Exists::No ? "N" : "?";
    // The parsed snapshot is looked at first, so "bad" appears only when there is none and the
    // reader flagged it as unreadable. "obj" stands for any parsed value, not just an object.
    const char* snapshot = r->snapshot ? "obj" : r->snapshotUnreadable ? "bad" : "-";
    return "t=" + optionalText(r->serverTime) + " w=" + walletText(r->wallet) + " i=" + (r->sharedInventory ? "1" : "-") +
           " e=" + exists + " s=" + snapshot;
}

// Every form each member accepts or refuses, for both replies (the load reply adds "exists"
// and "snapshot").
TEST(CloudReplies, TheFormsOfEachMember) {
    struct Case {
        const char* text;
        const char* sync;
        const char* load;
    };
    // The same flaw weighs differently by member. 9223372036854775808 is one past the signed
    // 64-bit maximum: as "server_time" it only leaves the time empty, as "gold_balance" it refuses
    // the reply. Null reads as absent throughout, but an empty array for the wallet or inventory
    // is refused. A snapshot string is parsed as JSON, so "[1]" gives a value, "{" is unreadable
    // and an empty string counts as none. The last row is a JSON string holding braces, refused
    // because the top level is not an object.
    const Case cases[] = {
        {"{}", "t=- w=- i=-", "t=- w=- i=- e=? s=-"},
        {R"({"server_time":17})", "t=17 w=- i=-", "t=17 w=- i=- e=? s=-"},
        {R"({"server_time":-17})", "t=-17 w=- i=-", "t=-17 w=- i=- e=? s=-"},
        {R"({"server_time":9223372036854775807})", "t=9223372036854775807 w=- i=-", "t=9223372036854775807 w=- i=- e=? s=-"},
        {R"({"server_time":9223372036854775808})", "t=- w=- i=-", "t=- w=- i=- e=? s=-"},
        {R"({"server_time":17.0})", "t=- w=- i=-", "t=- w=- i=- e=? s=-"},
        {R"({"server_time":"17"})", "t=- w=- i=-", "t=- w=- i=- e=? s=-"},
        {R"({"server_time":true})", "t=- w=- i=-", "t=- w=- i=- e=? s=-"},
        {R"({"server_timestamp":5})", "t=5 w=- i=-", "t=5 w=- i=- e=? s=-"},
        // The first name the reply carries is the one read, even when it holds nothing usable.
        {R"({"server_time":"x","server_timestamp":5})", "t=- w=- i=-", "t=- w=- i=- e=? s=-"},
        {R"({"server_time":null,"server_timestamp":5})", "t=- w=- i=-", "t=- w=- i=- e=? s=-"},
        {R"({"wallet":null})", "t=- w=- i=-", "t=- w=- i=- e=? s=-"},
        {R"({"wallet":{}})", "t=- w=-/-/- i=-", "t=- w=-/-/- i=- e=? s=-"},
        {R"({"wallet":{"gold_balance":null,"tarnel_balance":-3}})", "t=- w=-/-/-3 i=-", "t=- w=-/-/-3 i=- e=? s=-"},
        {R"({"wallet":{"gold_balance":9223372036854775807,"virtual_tarnel_balance":-9223372036854775808}})",
         "t=- w=9223372036854775807/-9223372036854775808/- i=-",
         "t=- w=9223372036854775807/-9223372036854775808/- i=- e=? s=-"},
        {R"({"wallet":{"gold_balance":1,"other":"x"}})", "t=- w=1/-/- i=-", "t=- w=1/-/- i=- e=? s=-"},
        {R"({"wallet":{"gold_balance":9223372036854775808}})", "refused", "refused"},
        {R"({"wallet":{"tarnel_balance":12.0}})", "refused", "refused"},
        {R"({"wallet":{"virtual_tarnel_balance":"12"}})", "refused", "refused"},
        {R"({"wallet":{"gold_balance":true}})", "refused", "refused"},
        {R"({"wallet":{"gold_balance":{}}})", "refused", "refused"},
        {R"({"wallet":{"gold_balance":[1]}})", "refused", "refused"},
        {R"({"wallet":5})", "refused", "refused"},
        {R"({"wallet":"x"})", "refused", "refused"},
        {R"({"wallet":[]})", "refused", "refused"},
        {R"({"wallet":{"gold_balance":1},"shared_inventory":[]})", "refused", "refused"},
        {R"({"shared_inventory":null})", "t=- w=- i=-", "t=- w=- i=- e=? s=-"},
        {R"({"shared_inventory":{}})", "t=- w=- i=1", "t=- w=- i=1 e=? s=-"},
        {R"({"shared_inventory":{"a":"b"}})", "t=- w=- i=1", "t=- w=- i=1 e=? s=-"},
        {R"({"shared_inventory":0})", "refused", "refused"},
        {R"({"shared_inventory":false})", "refused", "refused"},
        {R"({"exists":true,"snapshot":{}})", "t=- w=- i=-", "t=- w=- i=- e=Y s=obj"},
        {R"({"exists":1,"snapshot":"[1]"})", "t=- w=- i=-", "t=- w=- i=- e=? s=obj"},
        {R"({"exists":false,"snapshot":""})", "t=- w=- i=-", "t=- w=- i=- e=N s=-"},
        {R"({"snapshot":"{"})", "t=- w=- i=-", "t=- w=- i=- e=? s=bad"},
        {R"({"snapshot":5})", "t=- w=- i=-", "t=- w=- i=- e=? s=obj"},
        {R"({"snapshot":null})", "t=- w=- i=-", "t=- w=- i=- e=? s=-"},
        {"null", "refused", "refused"},
        {"5", "refused", "refused"},
        {R"("{}")", "refused", "refused"},
    };
    for (const auto& c : cases) {
        // Every row shares the two checks below, so the trace names the reply text that failed.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(syncText(c.text), c.sync);
        EXPECT_EQ(loadText(c.text), c.load);
    }
}

// "server_time" wins when both names are present, and "server_timestamp" is read only when the
// first is missing. The quoted "17" is not converted; the time stays empty and the reply is still
// accepted.
TEST(CloudReplies, ServerTimeFallsBackToTheTimestampAndIgnoresWhatIsNoInteger) {
    std::string why;
    EXPECT_EQ(ParseSyncReply(R"({"server_timestamp":1800000000})", why)->serverTime, 1'800'000'000);
    EXPECT_EQ(ParseSyncReply(R"({"server_time":17,"server_timestamp":1800000000})", why)->serverTime, 17);
    EXPECT_FALSE(ParseSyncReply(R"({"server_time":"17"})", why)->serverTime);
}

TEST(CloudReplies, TheSnapshotMemberIsAnObjectOrJsonTextInAString) {
    std::string why;
    auto reply = ParseLoadReply(R"({"exists":true,"snapshot":"{\"board\":{}}"})", why);
    // The reply is tested before its snapshot, so a refused reply fails here rather than being
    // dereferenced.
    ASSERT_TRUE(reply && reply->snapshot);
    EXPECT_TRUE(reply->snapshot->contains("board"));
    // Broken snapshot text does not refuse the reply, unlike broken money: the other members stay
    // usable and a flag records the damage. That flag separates this case from the null below,
    // where no snapshot was sent and nothing is wrong.
    reply = ParseLoadReply(R"({"exists":true,"snapshot":"{oops"})", why);
    ASSERT_TRUE(reply);
    EXPECT_FALSE(reply->snapshot);
    EXPECT_TRUE(reply->snapshotUnreadable);
    reply = ParseLoadReply(R"({"exists":true,"snapshot":null})", why);
    EXPECT_FALSE(reply->snapshot);
    EXPECT_FALSE(reply->snapshotUnreadable);
}

}  // namespace
