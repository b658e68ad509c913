/*
 * Reads the shop's replies by searching their text for quoted keys, without building a JSON tree.
 * The catalogue, purchase and reroll readers fill their records through small extractors that take
 * the first match of a key, some of them from a given offset. Those offsets, and cutting out a
 * piece of text before reading it, keep equal keys of different objects apart, so the order of
 * keys in a reply matters. A missing or unreadable value raises no error: it becomes zero, false,
 * an empty text or list, or none. Nothing is kept between calls.
 */
#include "shop/core/ShopReplyScanner.h"

#include <charconv>
#include <exception>

#include "engine/log/Log.h"

namespace Drevikon::Shop::Core {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Only narrows the view: the result still points into the caller's text.
std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Accepts the value directly after the colon or after a single space. The whole text is searched
// at any depth, so callers pass just the object they mean.
bool containsFlag(std::string_view json, std::string_view key) {
    const std::string needle = ShopReplyScanner::Needle(key);
    return json.find(needle + "true") != std::string_view::npos || json.find(needle + " true") != std::string_view::npos;
}

}  // namespace

// Changes A to Z only and ignores the locale. Other bytes, such as those of accented letters in
// UTF-8, stay as they are.
std::string ShopReplyScanner::LowerInvariant(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Gives the key in quotes with its colon, hence the 3 extra characters. The leading quote stops a
// match on the tail of a longer key: "id" is not found inside "listing_id". A key with a blank
// before its colon is not found either.
std::string ShopReplyScanner::Needle(std::string_view key) {
    std::string needle;
    needle.reserve(key.size() + 3);
    needle += '"';
    needle += key;
    needle += "\":";
    return needle;
}

// Gives the integer after the first match of the key at or after searchFrom, and 0 when there is
// none. A written 0 and a missing key therefore look the same. With "amount": "250" the blank and
// the quote are skipped and 250 is returned; 4.7 gives 4, because the run of digits ends at the
// point.
std::int64_t ShopReplyScanner::ExtractLong(std::string_view json, std::string_view key, std::size_t searchFrom) {
    if (searchFrom > json.size()) return 0;
    const std::string needle = Needle(key);
    std::size_t at = json.find(needle, searchFrom);
    if (at == NotFound) return 0;
    at += needle.size();
    // A number written as a string reads as the number; tabs and line breaks are not skipped.
    while (at < json.size() && (json[at] == ' ' || json[at] == '"')) ++at;
    if (at >= json.size()) return 0;
    std::size_t end = at;
    while (end < json.size() && ((json[end] >= '0' && json[end] <= '9') || json[end] == '-')) ++end;
    if (end == at) return 0;
    std::int64_t value = 0;
    const auto [last, error] = std::from_chars(json.data() + at, json.data() + end, value);
    // The whole run must be one number that fits 64 bits. For 12-3 the conversion stops at the
    // minus sign, before the end of the run, so the result is 0.
    if (error != std::errc() || last != json.data() + end) return 0;
    return value;
}

// Gives a copy of the quoted text after the key. A missing key, a value that is not a text and a
// written "" all give an empty string.
std::string ShopReplyScanner::ExtractString(std::string_view json, std::string_view key, std::size_t searchFrom) {
    if (searchFrom > json.size()) return {};
    const std::string needle = Needle(key);
    std::size_t at = json.find(needle, searchFrom);
    if (at == NotFound) return {};
    at += needle.size();
    while (at < json.size() && isBlank(json[at])) ++at;
    if (at >= json.size() || json[at] != '"') return {};  // null, a number, an object...
    const std::size_t close = json.find('"', at + 1);
    if (close == NotFound) return {};
    // Escapes stay as written: an escaped quote ends the text early.
    return std::string(json.substr(at + 1, close - at - 1));
}

// Splits the text between the next '[' and the first ']' at its commas, so it suits flat lists of
// plain ids: a comma or a bracket inside an item would divide it. For ["a", "b"] the pieces are
// "a" and "b", stripped of blanks and quotes.
std::vector<std::string> ShopReplyScanner::ExtractStringList(std::string_view json, std::string_view key,
                                                             std::size_t searchFrom) {
    std::vector<std::string> list;
    if (searchFrom > json.size()) return list;
    const std::size_t at = json.find(Needle(key), searchFrom);
    if (at == NotFound) return list;
    const std::size_t open = json.find('[', at);
    if (open == NotFound) return list;
    const std::size_t close = json.find(']', open + 1);
    if (close == NotFound) return list;
    std::string_view inner = json.substr(open + 1, close - open - 1);
    while (true) {
        const std::size_t comma = inner.find(',');
        std::string_view piece = trimBlanks(inner.substr(0, comma));
        while (!piece.empty() && (piece.front() == '"' || piece.front() == ' ')) piece.remove_prefix(1);
        while (!piece.empty() && (piece.back() == '"' || piece.back() == ' ')) piece.remove_suffix(1);
        // An empty array still yields one empty piece, which is dropped here, so [] gives an empty
        // list.
        if (!piece.empty()) list.emplace_back(piece);
        // The last piece has no comma after it. It has been added by now, so the loop can end.
        if (comma == NotFound) break;
        inner.remove_prefix(comma + 1);
    }
    return list;
}

// Counts braces from openIdx, which should be the position of a '{'. In {"a":{}} the depth reaches
// 2 at index 5, falls to 1 at index 6, and index 7 is returned. Braces inside texts are counted
// like any others. NotFound means that the object is never closed.
std::size_t ShopReplyScanner::FindMatchingCloseBrace(std::string_view s, std::size_t openIdx) {
    int depth = 0;
    for (std::size_t i = openIdx; i < s.size(); ++i) {
        if (s[i] == '{') {
            ++depth;
        } else if (s[i] == '}') {
            if (depth == 1) return i;
            --depth;
        }
    }
    return NotFound;
}

// Reads one listing from each outermost object after the first '[' found from searchFrom on.
// Objects without an id are dropped, and an object that is never closed ends the walk with the
// listings read so far.
std::vector<ShopListingDTO> ShopReplyScanner::ExtractListingsList(std::string_view json, std::size_t searchFrom) {
    std::vector<ShopListingDTO> listings;
    if (searchFrom > json.size()) return listings;
    const std::size_t open = json.find('[', searchFrom);
    if (open == NotFound) return listings;
    // The walk does not stop at the array's end: a later object with an "id" is read too.
    std::size_t at = open + 1;
    while (true) {
        const std::size_t start = json.find('{', at);
        if (start == NotFound) break;
        const std::size_t end = FindMatchingCloseBrace(json, start);
        if (end == NotFound) break;
        ShopListingDTO listing = ParseListingDTO(json.substr(start, end - start + 1));
        if (!listing.id.empty()) listings.push_back(std::move(listing));
        // Continues behind the whole object, so the price and reward objects inside a listing are
        // not taken for listings themselves.
        at = end + 1;
    }
    return listings;
}

// Gives the object as a copy of its text, so it can outlive the reply it was cut from.
std::optional<std::string> ShopReplyScanner::ExtractRawObject(std::string_view json, std::string_view key) {
    const std::size_t at = json.find(Needle(key));
    if (at == NotFound) return std::nullopt;
    const std::size_t open = json.find('{', at);
    if (open == NotFound) return std::nullopt;
    // Cut at the first '}': a payload holding an object is cut short.
    const std::size_t close = json.find('}', open + 1);
    if (close == NotFound) return std::nullopt;
    return std::string(json.substr(open, close - open + 1));
}

// Expects the text of a single listing, because every search starts at its beginning and takes the
// first match. Given the whole reply, it would read the first listing each time.
ShopListingDTO ShopReplyScanner::ParseListingDTO(std::string_view json) {
    ShopListingDTO listing;
    listing.id = ExtractString(json, "id", 0);
    listing.category = ExtractString(json, "category", 0);
    listing.title = ExtractString(json, "title", 0);
    listing.description = ExtractString(json, "description", 0);
    listing.badge_text = ExtractString(json, "badge_text", 0);
    listing.icon_key = ExtractString(json, "icon_key", 0);
    listing.reward_type = ExtractString(json, "reward_type", 0);
    listing.purchase_limit_type = ExtractString(json, "purchase_limit_type", 0);
    // A missing count is read as 0, which replaces the record's default of 1.
    listing.purchase_limit_count = static_cast<std::int32_t>(ExtractLong(json, "purchase_limit_count", 0));
    listing.sort_order = static_cast<std::int32_t>(ExtractLong(json, "sort_order", 0));
    listing.is_sold_out = containsFlag(json, "is_sold_out");

    const std::size_t prices = json.find(Needle("prices"));
    if (prices != NotFound) {
        const std::size_t open = json.find('[', prices);
        const std::size_t close = open == NotFound ? NotFound : json.find(']', open + 1);
        if (close != NotFound) {
            // The price objects are searched only within this piece, so the braces of a reward
            // object after the array are not read as prices.
            const std::string_view list = json.substr(open, close - open + 1);
            std::size_t at = 0;
            while (true) {
                const std::size_t start = list.find('{', at);
                if (start == NotFound) break;
                // A price object is flat, so its first '}' closes it.
                const std::size_t end = list.find('}', start);
                if (end == NotFound) break;
                const std::string_view piece = list.substr(start, end - start + 1);
                // Prices keep the reply's order, which decides the primary and the alternative
                // price. One without a currency or an amount is still added, with an empty text or
                // 0.
                listing.prices.push_back({ExtractString(piece, "currency", 0), ExtractLong(piece, "amount", 0)});
                at = end + 1;
            }
        }
    }
    listing.reward_payload_raw = ExtractRawObject(json, "reward_payload");
    return listing;
}

// Starts at the wallet's own key, so balances named earlier in the reply are passed over. The
// quoted search also keeps "tarnel_balance" from matching inside "virtual_tarnel_balance".
WalletBalancesDTO ShopReplyScanner::ReadWallet(std::string_view json, std::size_t from) {
    WalletBalancesDTO wallet;
    wallet.gold_balance = ExtractLong(json, "gold_balance", from);
    wallet.virtual_tarnel_balance = ExtractLong(json, "virtual_tarnel_balance", from);
    wallet.tarnel_balance = ExtractLong(json, "tarnel_balance", from);
    return wallet;
}

// Wallet and rotating state are optional and stay empty when their keys are missing, but without
// the listings key nothing is read and success stays false.
ShopCatalogResponse ShopReplyScanner::ParseCatalogResponse(std::string_view json) {
    ShopCatalogResponse response;
    try {
        const std::size_t listings = json.find(Needle("listings"));
        if (listings == NotFound) return response;
        const std::size_t wallet = json.find(Needle("wallet"));
        if (wallet != NotFound) response.wallet = ReadWallet(json, wallet);
        const std::size_t rotation = json.find(Needle("rotating_state"));
        if (rotation != NotFound) {
            UserRotatingShopStateDTO state;
            state.reroll_count_today = static_cast<std::int32_t>(ExtractLong(json, "reroll_count_today", rotation));
            state.next_reroll_cost_gold = ExtractLong(json, "next_reroll_cost_gold", rotation);
            state.rotating_listing_ids = ExtractStringList(json, "rotating_listing_ids", rotation);
            state.purchased_listing_ids = ExtractStringList(json, "purchased_listing_ids", rotation);
            response.rotating_state = std::move(state);
        }
        // The search starts at the listings key. From the beginning of the reply, the first '['
        // could belong to an id list of the rotating state.
        response.listings = ExtractListingsList(json, listings);
        // Set only after everything has been read. An empty listings array still counts as
        // success.
        response.success = true;
    } catch (const std::exception& e) {
        engine::Log::error(std::string("[ShopService] Error parseando catalogo: ") + e.what());
        // What was read before the exception stays in the record, so callers must check success
        // first.
        response.success = false;
    }
    return response;
}

// Finds the key directly inside the outermost object by tracking the nesting depth and skipping
// over texts. In {"reward":{"success":true},"success":false} the inner key lies at depth 2 and is
// passed over, so the result is false. A missing key gives false too.
bool ShopReplyScanner::TopLevelFlag(std::string_view json, std::string_view key) {
    const std::string needle = Needle(key);
    int depth = 0;
    bool inText = false;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inText) {
            // Skips the escaped character as well, so an escaped quote does not end the text.
            if (c == '\\') ++i;
            else if (c == '"') inText = false;
            continue;
        }
        if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            --depth;
        } else if (c == '"') {
            // Compared at the opening quote, before the text is entered. Anything that does not
            // match is skipped as an ordinary text.
            if (depth == 1 && json.compare(i, needle.size(), needle) == 0) {
                std::string_view value = json.substr(i + needle.size());
                if (!value.empty() && value.front() == ' ') value.remove_prefix(1);
                return value.substr(0, 4) == "true";
            }
            inText = true;
        }
    }
    return false;
}

// Success comes from the outermost object only, while the other fields take their first match
// anywhere in the reply. The new wallet stays empty when its key is missing.
ShopPurchaseResultDTO ShopReplyScanner::ParsePurchaseResult(std::string_view json) {
    ShopPurchaseResultDTO result;
    try {
        result.success = TopLevelFlag(json, "success");
        result.listing_id = ExtractString(json, "listing_id", 0);
        result.currency_spent = ExtractString(json, "currency_spent", 0);
        result.reward_type = ExtractString(json, "reward_type", 0);
        result.amount_spent = ExtractLong(json, "amount_spent", 0);
        result.reward_payload_raw = ExtractRawObject(json, "reward_payload");
        const std::size_t wallet = json.find(Needle("new_wallet"));
        if (wallet != NotFound) result.new_wallet = ReadWallet(json, wallet);
    } catch (const std::exception& e) {
        // Unlike the catalogue, a failed read starts again from an empty record, so no half-read
        // purchase is passed on with the error message.
        result = ShopPurchaseResultDTO{};
        result.error_message = e.what();
    }
    return result;
}

// Works like the purchase reader, including the fresh record on an exception. The counts, costs
// and id lists are looked up from the start of the reply, with no enclosing object required.
ShopRerollResultDTO ShopReplyScanner::ParseRerollResult(std::string_view json) {
    ShopRerollResultDTO result;
    try {
        result.success = TopLevelFlag(json, "success");
        result.cost_paid_gold = ExtractLong(json, "cost_paid_gold", 0);
        result.new_gold_balance = ExtractLong(json, "new_gold_balance", 0);
        result.reroll_count_today = static_cast<std::int32_t>(ExtractLong(json, "reroll_count_today", 0));
        result.next_reroll_cost_gold = ExtractLong(json, "next_reroll_cost_gold", 0);
        result.rotating_listing_ids = ExtractStringList(json, "rotating_listing_ids", 0);
        result.purchased_listing_ids = ExtractStringList(json, "purchased_listing_ids", 0);
    } catch (const std::exception& e) {
        result = ShopRerollResultDTO{};
        result.error_message = e.what();
    }
    return result;
}

}  // namespace Drevikon::Shop::Core
