// The shop's reply readers: their tolerances and blind spots are part of the wire, so they are
// pinned case by case; a purchase's success is read from the top level only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shop/core/ShopReplyScanner.h"

namespace {

using Drevikon::Shop::Core::ShopCategory;
using Drevikon::Shop::Core::ShopCurrency;
using Drevikon::Shop::Core::ShopListingDTO;
using Drevikon::Shop::Core::PriceOptionDTO;
using Scanner = Drevikon::Shop::Core::ShopReplyScanner;

// Feeds literal replies to the static readers of ShopReplyScanner, first one field at a time and
// then whole catalogue, purchase and reroll replies. The readers search the text for a key instead
// of building a JSON tree, so spacing, escapes and braces inside texts affect what they find.
// Input they cannot read gives a default such as 0, an empty text or an empty list, and a whole
// reply reports its failure through its success flag. The tests share no state, and the tables
// trace each row so that a failure names its input.
TEST(ShopReplyScanner, ReadsNumbersAsTheBackendWritesThem) {
    struct Case {
        const char* json;
        std::int64_t expected;
    };
    const Case cases[] = {
        {R"({"amount":42})", 42},
        {R"({"amount":"42"})", 42},
        {R"({"amount": 42})", 42},
        {R"({"amount":12.5})", 12},
        {R"({"amount":12.9})", 12},
        {R"({"amount":-7})", -7},
        {R"({"amount":1e3})", 1},
        {"{\"amount\":\n42}", 0},
        {"{\"amount\":\t42}", 0},
        {R"({"amount" :42})", 0},
        {R"({"amount":null})", 0},
        {R"({"amount":true})", 0},
        {R"({"amount":4-2})", 0},
        {R"({"amount":-})", 0},
        {R"({"amount":99999999999999999999})", 0},
        {R"({"amount":9223372036854775807})", 9223372036854775807},
        {R"({"other":1})", 0},
        {R"({"amount":)", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(Scanner::ExtractLong(c.json, "amount", 0), c.expected);
    }
}

// The reader stops at the first quote after the opening one, even an escaped one, so Say \"hi\"
// ends right after the backslash. Escapes are not decoded: the \n in the a-b row stays a backslash
// and an n. Unlike the number reader, this one accepts a line break and a tab between the colon
// and the value.
TEST(ShopReplyScanner, ReadsTextsUpToTheNextQuoteWithoutDecodingThem) {
    struct Case {
        const char* json;
        const char* expected;
    };
    // A null, a number and a text without its closing quote all give the same empty result as a
    // text that really is empty, so a caller cannot tell them apart.
    const Case cases[] = {
        {R"({"title":"Timber"})", "Timber"},
        {R"({"title": "Timber"})", "Timber"},
        {"{\"title\":\n\t\"Timber\"}", "Timber"},
        {R"({"title":null})", ""},
        {R"({"title":12})", ""},
        {R"({"title":""})", ""},
        {R"({"title":"Say \"hi\""})", "Say \\"},
        {R"({"title":"a\nb"})", "a\\nb"},
        {R"({"title" : "x"})", ""},
        {R"({"title":"unterminated)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(Scanner::ExtractString(c.json, "title", 0), c.expected);
    }
}

// The list is split at commas without regard to quotes, so the single entry "a,b" comes back as
// two. An id in a reply must therefore not contain a comma.
TEST(ShopReplyScanner, ReadsListsOfIdsWithoutBlanksOrEmptyEntries) {
    struct Case {
        const char* json;
        std::vector<std::string> expected;
    };
    // A list without its closing bracket gives nothing at all, not the entries read so far.
    const Case cases[] = {
        {R"({"ids":["a","b","c"]})", {"a", "b", "c"}},
        {R"({"ids":[ "a" , "" ,"b" ]})", {"a", "b"}},
        {R"({"ids":[]})", {}},
        {R"({"ids":["a,b"]})", {"a", "b"}},
        {R"({"ids":null})", {}},
        {R"({"ids":["a")", {}},
        {R"({"other":["a"]})", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(Scanner::ExtractStringList(c.json, "ids", 0), c.expected);
    }
}

// Both mappings ignore case and turn the reply's text into an enum when asked, while the field
// keeps the text as it came.
TEST(ShopReplyScanner, MapsCategoriesAndCurrenciesWithUnknownTextsToTheirDefaults) {
    // An unknown category such as "weekly" counts as Rotating, the same as an empty one.
    const std::pair<const char*, ShopCategory> categories[] = {
        {"", ShopCategory::Rotating},        {"rotating", ShopCategory::Rotating}, {"GOLD", ShopCategory::Gold},
        {"virtual_tarnel", ShopCategory::VirtualTarnel}, {"tarnel", ShopCategory::Tarnel},
        {"Special", ShopCategory::Special},  {"weekly", ShopCategory::Rotating}};
    for (const auto& [text, expected] : categories) {
        SCOPED_TRACE(text);
        ShopListingDTO listing;
        listing.category = text;
        EXPECT_EQ(listing.CategoryType(), expected);
    }
    // An unknown currency counts as Free, so a new currency needs its own entry in the mapping
    // before a reply uses it; until then its prices read as free.
    const std::pair<const char*, ShopCurrency> currencies[] = {
        {"", ShopCurrency::Free},   {"free", ShopCurrency::Free},          {"Gold", ShopCurrency::Gold},
        {"virtual_tarnel", ShopCurrency::VirtualTarnel}, {"TARNEL", ShopCurrency::Tarnel}, {"gems", ShopCurrency::Free}};
    for (const auto& [text, expected] : currencies) {
        SCOPED_TRACE(text);
        EXPECT_EQ((PriceOptionDTO{text, 0}).CurrencyType(), expected);
    }
}

TEST(ShopReplyScanner, ReadsACatalogueWithItsWalletRotationAndListingsInReplyOrder) {
    // The sample mixes the forms the readers have to accept: a quoted number in the wallet, a
    // blank before true, prices in three currencies, and a second listing whose fields are null or
    // absent.
    const std::string json =
        R"({"success":true,"wallet":{"gold_balance":1200,"virtual_tarnel_balance":"30","tarnel_balance":4},)"
        R"("listings":[{"id":"b","category":"gold","title":"B","prices":[{"currency":"gold","amount":10},)"
        R"({"currency":"virtual_tarnel","amount":2},{"currency":"tarnel","amount":1}],"is_sold_out": true,)"
        R"("reward_payload":{"energy":5},"purchase_limit_count":3,"sort_order":9},)"
        R"({"id":"a","title":null,"prices":null,"reward_payload":null}],)"
        R"("rotating_state":{"reroll_count_today":2,"next_reroll_cost_gold":500,)"
        R"("rotating_listing_ids":["a"],"purchased_listing_ids":[]}})";
    const auto catalog = Scanner::ParseCatalogResponse(json);
    ASSERT_TRUE(catalog.success);
    ASSERT_TRUE(catalog.wallet);
    EXPECT_EQ(catalog.wallet->gold_balance, 1200);
    EXPECT_EQ(catalog.wallet->virtual_tarnel_balance, 30);
    EXPECT_EQ(catalog.wallet->tarnel_balance, 4);
    ASSERT_TRUE(catalog.rotating_state);
    EXPECT_EQ(catalog.rotating_state->reroll_count_today, 2);
    EXPECT_EQ(catalog.rotating_state->next_reroll_cost_gold, 500);
    EXPECT_EQ(catalog.rotating_state->rotating_listing_ids, std::vector<std::string>{"a"});
    ASSERT_EQ(catalog.listings.size(), 2u);  // the rotating state after the array has no id
    // Listing b comes first although its sort_order is 9 and a has none, so the reader keeps the
    // reply's order and leaves any sorting to others.
    const ShopListingDTO& b = catalog.listings[0];
    EXPECT_EQ(b.id, "b");
    ASSERT_EQ(b.prices.size(), 3u);
    EXPECT_EQ(b.prices[1].currency, "virtual_tarnel");
    EXPECT_EQ(b.prices[1].amount, 2);
    EXPECT_TRUE(b.is_sold_out);
    // The payload is kept as the exact text between its braces, braces included, and is not
    // interpreted here.
    EXPECT_EQ(b.reward_payload_raw, std::optional<std::string>(R"({"energy":5})"));
    EXPECT_EQ(b.purchase_limit_count, 3);
    EXPECT_EQ(b.sort_order, 9);
    const ShopListingDTO& a = catalog.listings[1];
    EXPECT_EQ(a.title, "");
    EXPECT_TRUE(a.prices.empty());
    // A null payload gives an empty optional, which stays distinct from a payload that is present
    // but holds an empty text.
    EXPECT_FALSE(a.reward_payload_raw);
    EXPECT_EQ(a.purchase_limit_count, 0) << "a read listing holds the reply's count, 0 when absent";
}

TEST(ShopReplyScanner, ACatalogueWithoutListingsIsNoCatalogueEvenWithAWallet) {
    // The first reply does carry a readable wallet, yet it is dropped along with the rest: a
    // catalogue is taken whole or not at all.
    for (const char* json : {R"({"wallet":{"gold_balance":5}})", "{}", "", "not json", R"({"error":"x"})"}) {
        SCOPED_TRACE(json);
        const auto catalog = Scanner::ParseCatalogResponse(json);
        EXPECT_FALSE(catalog.success);
        EXPECT_FALSE(catalog.wallet);
        EXPECT_TRUE(catalog.listings.empty());
    }
}

TEST(ShopReplyScanner, KeepsTheWalksQuirksAfterTheListingsArray) {
    // An object with an id after the array becomes a listing; a brace in a text shifts matching.
    const auto extra = Scanner::ParseCatalogResponse(R"({"listings":[{"id":"a"}],"promo":{"id":"late"}})");
    ASSERT_EQ(extra.listings.size(), 2u);
    EXPECT_EQ(extra.listings[1].id, "late");
    // The depth runs 1 at the listing, 2 at the brace in its description, 1 at its own end, 2 and
    // 1 across listing b, and 0 only at the reply's last brace. Listing a thus spans everything up
    // to there, and b is never seen on its own.
    const auto shifted = Scanner::ParseCatalogResponse(R"({"listings":[{"id":"a","description":"{"},{"id":"b"}]})");
    ASSERT_EQ(shifted.listings.size(), 1u) << "the open brace in the text swallows the next listing";
    EXPECT_EQ(shifted.listings[0].id, "a");
    // Counted by depth: 1 at position 0, 2 at 2, 1 at 3 and 0 at 5, which is the answer. In the
    // second text the depth never gets back to 0.
    EXPECT_EQ(Scanner::FindMatchingCloseBrace("{ {} }", 0), 5u);
    EXPECT_EQ(Scanner::FindMatchingCloseBrace("{ {", 0), Scanner::NotFound);
}

TEST(ShopReplyScanner, APurchaseSucceedsOnlyByItsOwnTopLevelFlag) {
    struct Case {
        const char* name;
        const char* json;
        bool success;
    };
    // The flag must stand directly in the outer object, with no blank before the colon and at most
    // one after it. A success inside a payload, a listing or an error text does not count, since a
    // refused purchase would otherwise pass as a paid one. A nested false does not hide a true
    // that follows at the top.
    const Case cases[] = {
        {"plain", R"({"success":true,"listing_id":"a"})", true},
        {"one blank", R"({"success": true})", true},
        {"two blanks", R"({"success":  true})", false},
        {"blank before the colon", R"({"success" :true})", false},
        {"false", R"({"success":false})", false},
        {"missing", R"({"listing_id":"a"})", false},
        {"nested in a payload", R"({"success":false,"reward_payload":{"success":true}})", false},
        {"nested, top level missing", R"({"error":"no","listing":{"success":true}})", false},
        {"inside a text", R"({"error":"\"success\":true"})", false},
        {"after a nested one", R"({"listing":{"success":false},"success":true})", true},
        {"a list on top", R"([{"success":true}])", false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Scanner::ParsePurchaseResult(c.json).success, c.success);
        // The same table runs through the reroll reader, so the two kinds of reply cannot drift
        // apart in how they decide success.
        EXPECT_EQ(Scanner::ParseRerollResult(c.json).success, c.success);
        // The reply's "error" text is not copied into the result, even in the rows that have one.
        // The service puts its own message there for a refused purchase.
        EXPECT_TRUE(Scanner::ParsePurchaseResult(c.json).error_message.empty());
    }
}

TEST(ShopReplyScanner, ReadsAPurchaseAndARerollReply) {
    // The payload and the new wallet are nested objects in one reply: the first is kept as raw
    // text, the second is read into numbers.
    const auto purchase = Scanner::ParsePurchaseResult(
        R"({"success":true,"listing_id":"rot_wood_50","currency_spent":"gold","amount_spent":1500,)"
        R"("reward_type":"shared_item","reward_payload":{"amount":50,"raw_material":"wood"},)"
        R"("new_wallet":{"gold_balance":8500,"virtual_tarnel_balance":3,"tarnel_balance":1}})");
    EXPECT_TRUE(purchase.success);
    EXPECT_EQ(purchase.listing_id, "rot_wood_50");
    EXPECT_EQ(purchase.amount_spent, 1500);
    EXPECT_EQ(purchase.reward_payload_raw, std::optional<std::string>(R"({"amount":50,"raw_material":"wood"})"));
    ASSERT_TRUE(purchase.new_wallet);
    EXPECT_EQ(purchase.new_wallet->gold_balance, 8500);
    // This reply has a blank after each colon and comma, whereas the purchase above has none, so
    // both spacings are covered for whole replies.
    const auto reroll = Scanner::ParseRerollResult(
        R"({"success": true, "cost_paid_gold": 500, "new_gold_balance": 9500, "reroll_count_today": 2, )"
        R"("next_reroll_cost_gold": 1000, "rotating_listing_ids": ["a", "b"], "purchased_listing_ids": []})");
    EXPECT_TRUE(reroll.success);
    EXPECT_EQ(reroll.cost_paid_gold, 500);
    EXPECT_EQ(reroll.new_gold_balance, 9500);
    EXPECT_EQ(reroll.reroll_count_today, 2);
    EXPECT_EQ(reroll.next_reroll_cost_gold, 1000);
    EXPECT_EQ(reroll.rotating_listing_ids, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(reroll.purchased_listing_ids.empty());
}

}  // namespace
