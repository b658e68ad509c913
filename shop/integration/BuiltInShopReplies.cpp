/*
 * Writes three JSON replies by joining strings from one offer table and one rotation list. The
 * catalogue passes each offer through listingText and adds the rotation from idList, which the
 * reroll reply uses too. Nothing is remembered between calls: a purchase or reroll reply does not
 * change what Catalog returns, and the balances are constants. Because the scanner looks for a key
 * with its colon right after the closing quote, blanks may stand after a colon but not before it.
 */
#include "shop/integration/BuiltInShopReplies.h"

#include <cstdint>
#include <string_view>

namespace Drevikon::Shop::Integration {

namespace {

// One way to pay, in whole units. The daily gift is written as amount 0 in the currency "free".
struct Price {
    std::int64_t amount;
    const char* currency;
};

// Rows are filled by position, so a field added in the middle shifts the values after it in each
// row of kOffers. The pointers refer to string literals, which lets the whole table be constexpr.
struct Offer {
    const char* id;
    const char* category;
    const char* title;
    // With one price given, the second slot holds amount 0 and a null currency.
    Price prices[2];
    // Must equal the number of prices written in the row. A 2 beside a single price would pass the
    // null currency to quoted, which cannot build a string_view from it.
    int priceCount;
    const char* badge;  // none: null
    const char* icon;
    int sort;
    const char* rewardType;
    // Raw JSON copied into the listing without quoting or escaping, so it has to be a complete
    // object by itself. Its keys need the colon right after the quote too, as the reward receiver
    // searches for "energy": and its like.
    const char* payload;
    const char* limit;
    bool gameId;  // 6, else null
    const char* description;
};

// Each id has to match one in kOffers, since GetListingsForCategory drops ids it cannot find, and
// the order here is the order it returns. kOffers has eight rotating offers; rot_mystery_common
// and rot_booster_15m are in the catalogue but not in this rotation of six.
constexpr const char* kRotation[] = {"rot_wood_50", "rot_energy_small", "rot_stone_50",
                                     "rot_iron_30", "rot_clay_40",      "rot_herbs_30"};

// Rows run by rising sort number, 10 to 80, with the categories mixed; a new row belongs at its
// sort position, since nothing here sorts them. Texts should hold no braces, which would shift the
// scanner's brace matching. Only rot_mystery_common has two prices, 3500 gold or 25
// virtual_tarnel.
constexpr Offer kOffers[] = {
    {"rot_wood_50", "rotating", "Veldara Timber (x50)", {{1500, "gold"}}, 1, nullptr, "item_wood", 10, "shared_item",
     R"({"amount":50,"raw_material":"wood"})", "per_rotation", true, "Raw material for carpentry and Mall upgrades."},
    {"gold_energy_30", "gold", "Energy Flask (+30)", {{2500, "gold"}}, 1, nullptr, "item_potion_energy", 10, "game_asset",
     R"({"energy":30})", "unlimited", true, "Restores 30 energy points instantly."},
    {"vt_daily_freebie", "virtual_tarnel", "Daily Free Gift (+100 Gold)", {{0, "free"}}, 1, "FREE", "coin_gold", 10,
     "currency", R"({"gold":100})", "daily", false, "Daily courtesy gift from the Drevikon."},
    {"tarnel_pass_season", "tarnel", "Veldara Season Pass", {{25, "tarnel"}}, 1, "WEB3", "pass_season", 10, "game_asset",
     R"({"season_pass":true})", "one_time", false, "Unlocks the premium seasonal rewards track."},
    {"spec_starter_bundle", "special", "Veldara Welcome Bundle", {{50, "virtual_tarnel"}}, 1, "50% OFF", "bundle_starter",
     10, "currency", R"({"gold":25000,"amount":1,"energy":100,"item_id":9})", "one_time", true,
     "+100 Energy, +25,000 Gold, and 1 Common Mystery Box."},
    {"gold_booster_15m", "gold", "Mechanism Oil (15 min)", {{5000, "gold"}}, 1, nullptr, "booster_clock_15m", 20,
     "game_asset", R"({"amount":1,"generator_booster":"15m"})", "unlimited", true, "Reduces generator cooldown by 15 minutes."},
    {"rot_stone_50", "rotating", "Quarry Stone (x50)", {{1500, "gold"}}, 1, nullptr, "item_stone", 20, "shared_item",
     R"({"amount":50,"raw_material":"stone"})", "per_rotation", true, "Raw material for masonry and tarnel upgrades."},
    {"vt_gold_pouch", "virtual_tarnel", "Gold Pouch (15,000 Gold)", {{30, "virtual_tarnel"}}, 1, nullptr, "pouch_gold", 20,
     "currency", R"({"gold":15000})", "unlimited", false, "Emergency funds for Veldara bazaar purchases."},
    {"tarnel_mystery_super_rare", "tarnel", "Super Rare Mystery Box", {{50, "tarnel"}}, 1, nullptr, "box_super_rare", 20,
     "shared_item", R"({"amount":1,"item_id":11})", "unlimited", false, "Legendary treasures and precious shards."},
    {"vt_gold_chest", "virtual_tarnel", "Gold Chest (100,000 Gold)", {{150, "virtual_tarnel"}}, 1, "POPULAR", "chest_gold",
     30, "currency", R"({"gold":100000})", "unlimited", false, "Substantial gold reserve for mall expansions."},
    {"rot_iron_30", "rotating", "Refined Iron (x30)", {{2500, "gold"}}, 1, nullptr, "item_iron", 30, "shared_item",
     R"({"amount":30,"raw_material":"iron"})", "per_rotation", true, "Essential metal for tools, weaponry, and blacksmithing."},
    {"tarnel_vault_vt", "tarnel", "Vault of 2,500 vTARNEL", {{100, "tarnel"}}, 1, "EXCLUSIVE", "vault_gems", 30, "currency",
     R"({"virtual_tarnel":2500})", "unlimited", false, "Direct conversion to premium drevikon balance."},
    {"gold_wood_bundle", "gold", "Timber Bundle (x50 Wood)", {{4000, "gold"}}, 1, nullptr, "item_wood", 30, "shared_item",
     R"({"amount":50,"raw_material":"wood"})", "unlimited", true, "Essential wood supplies for shop construction."},
    {"rot_clay_40", "rotating", "Red Clay (x40)", {{1800, "gold"}}, 1, nullptr, "item_clay", 40, "shared_item",
     R"({"amount":40,"raw_material":"clay"})", "per_rotation", true, "Natural clay for pottery and construction."},
    {"gold_stone_bundle", "gold", "Quarry Blocks (x50 Stone)", {{4000, "gold"}}, 1, nullptr, "item_stone", 40, "shared_item",
     R"({"amount":50,"raw_material":"stone"})", "unlimited", true, "Polished stone blocks ready for masonry."},
    {"vt_energy_tank", "virtual_tarnel", "Supreme Energy Tank (+240)", {{80, "virtual_tarnel"}}, 1, "BEST VALUE",
     "tank_energy", 40, "game_asset", R"({"energy":240})", "unlimited", true, "Instantly overcharges your merge energy bar."},
    {"rot_herbs_30", "rotating", "Medicinal Herbs (x30)", {{2200, "gold"}}, 1, nullptr, "item_herbs", 50, "shared_item",
     R"({"amount":30,"raw_material":"herbs"})", "per_rotation", true, "Gathered herbs for alchemical brewing and potions."},
    {"gold_iron_bundle", "gold", "Iron Ingots (x30 Iron)", {{6000, "gold"}}, 1, nullptr, "item_iron", 50, "shared_item",
     R"({"amount":30,"raw_material":"iron"})", "unlimited", true, "Forged iron ingots for advanced equipment."},
    {"vt_mystery_rare", "virtual_tarnel", "Rare Mystery Box", {{120, "virtual_tarnel"}}, 1, nullptr, "box_rare", 50,
     "shared_item", R"({"amount":1,"item_id":10})", "unlimited", false, "Contains valuable materials and high-tier consumables."},
    {"vt_ticket_morble", "virtual_tarnel", "Morble NFT Ticket", {{200, "virtual_tarnel"}}, 1, nullptr, "ticket_morble", 60,
     "shared_item", R"({"amount":1,"item_id":8})", "unlimited", false, "Unlocks an Morble NFT companion to play."},
    {"rot_energy_small", "rotating", "Energy Potion (+25)", {{2000, "gold"}}, 1, nullptr, "item_potion_energy", 60,
     "game_asset", R"({"energy":25})", "per_rotation", true, "Instant restoration of 25 energy points for merging."},
    {"rot_mystery_common", "rotating", "Common Mystery Box", {{3500, "gold"}, {25, "virtual_tarnel"}}, 2, "OFFER",
     "box_common", 70, "shared_item", R"({"amount":1,"item_id":9})", "per_rotation", false,
     "Contains assorted materials and consumables."},
    {"rot_booster_15m", "rotating", "Tarnel Speedup (15 min)", {{3000, "gold"}}, 1, nullptr, "booster_clock_15m", 80,
     "game_asset", R"({"amount":1,"generator_booster":"15m"})", "per_rotation", true,
     "Reduces generator cooldown timer by 15 minutes."},
};

// Escapes the quote and the backslash only, so a text must hold no line breaks or other control
// characters. The scanner does not decode escapes: a title with a quote in it would come back with
// the backslash still there.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + '"';
}

// Field order matters to a reader that takes the first occurrence of a key: prices stands ahead of
// reward_payload, which may have an "amount" of its own. For rot_mystery_common the prices become
// [{"amount":3500,"currency":"gold"},{"amount":25,"currency":"virtual_tarnel"}].
std::string listingText(const Offer& o) {
    std::string prices = "[";
    for (int i = 0; i < o.priceCount; ++i) {
        if (i) prices += ',';
        prices += "{\"amount\":" + std::to_string(o.prices[i].amount) + ",\"currency\":" + quoted(o.prices[i].currency) + "}";
    }
    prices += ']';
    return "{\"id\":" + quoted(o.id) + ",\"title\":" + quoted(o.title) + ",\"prices\":" + prices +
           ",\"game_id\":" + (o.gameId ? "6" : "null") + ",\"category\":" + quoted(o.category) +
           ",\"icon_key\":" + quoted(o.icon) + ",\"badge_text\":" + (o.badge ? quoted(o.badge) : "null") +
           ",\"sort_order\":" + std::to_string(o.sort) + ",\"description\":" + quoted(o.description) +
           ",\"is_sold_out\":false,\"reward_type\":" + quoted(o.rewardType) + ",\"reward_payload\":" + o.payload +
           ",\"purchase_limit_type\":" + quoted(o.limit) + ",\"purchase_limit_count\":1}";
}

// The separator lets each reply keep its own spacing: a bare comma in the compact catalogue, a
// comma and a blank in the reroll.
std::string idList(std::string_view separator) {
    std::string out = "[";
    bool first = true;
    for (const char* id : kRotation) {
        if (!first) out += separator;
        out += quoted(id);
        first = false;
    }
    return out + ']';
}

std::string catalogText() {
    std::string listings = "[";
    for (const Offer& offer : kOffers) {
        // A length of 1 means only the opening bracket is there, so the first listing gets no
        // comma before it.
        if (listings.size() > 1) listings += ',';
        listings += listingText(offer);
    }
    listings += ']';
    // The wallet, game_id and success stand before the listings, so a search from the start meets
    // this game_id and not the one inside a listing, which can be null.
    return R"({"wallet":{"gold_balance":1000000,"tarnel_balance":100,"virtual_tarnel_balance":500},"game_id":6,"success":true,"listings":)" +
           listings + R"(,"server_date":"2026-09-17","rotating_state":{"reroll_count_today":0,"rotating_listing_ids":)" +
           idList(",") + R"(,"next_reroll_cost_gold":0,"purchased_listing_ids":[]}})";
}

}  // namespace

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid and later calls cost nothing.
const std::string& BuiltInShopReplies::Catalog() {
    static const std::string text = catalogText();
    return text;
}

// Says yes to any id, even one not in kOffers, and reports 0 gold spent whatever the price. The
// type "game_asset" leads ShopService to the reward receiver, but the empty payload has none of
// the keys it credits. The wallet is fixed, not worked out from the catalogue's balances.
// "success" has exactly one blank after its colon, the most TopLevelFlag accepts.
std::string BuiltInShopReplies::PurchaseOf(const std::string& listingId) {
    return "{\"success\": true, \"listing_id\": " + quoted(listingId) +
           ", \"currency_spent\": \"gold\", \"amount_spent\": 0, \"reward_type\": \"game_asset\", \"reward_payload\": {}, "
           "\"new_wallet\": {\"gold_balance\": 999999, \"virtual_tarnel_balance\": 999, \"tarnel_balance\": 100}}";
}

// Returns the same six ids in the same order, so the offers do not change, while the empty
// purchased list puts sold-out rotating listings back on sale. The cost of 0 agrees with the
// catalogue's next_reroll_cost_gold; the next one is quoted at 500, and the count is 1 on each
// call.
std::string BuiltInShopReplies::Reroll() {
    return "{\"success\": true, \"cost_paid_gold\": 0, \"new_gold_balance\": 999999, \"reroll_count_today\": 1, "
           "\"next_reroll_cost_gold\": 500, \"rotating_listing_ids\": " +
           idList(", ") + ", \"purchased_listing_ids\": []}";
}

}  // namespace Drevikon::Shop::Integration
