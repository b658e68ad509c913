#pragma once
// The records a catalogue, a purchase and a reroll are read into. Each field bears the name of
// the reply key it comes from. An empty text stands for a missing one; an object field is
// empty until a reader fills it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shop/core/ShopEnums.h"

namespace Drevikon::Shop::Core {

struct PriceOptionDTO {
    std::string currency;  // as written; the purchase call lower-cases it
    std::int64_t amount = 0;

    // Empty, "free" and any text not known give Free.
    ShopCurrency CurrencyType() const;
};

struct ShopListingDTO {
    std::string id;  // a listing without one is never kept by the readers
    std::optional<std::int32_t> game_id;  // never filled by the readers
    std::string category;
    std::string title;
    std::string description;
    std::string badge_text;
    std::string icon_key;
    std::vector<PriceOptionDTO> prices;  // first: the card's primary price, second: its alternative
    std::string reward_type;
    std::optional<std::string> reward_payload_raw;  // the reward object's text, braces included
    std::string purchase_limit_type;
    std::int32_t purchase_limit_count = 1;
    std::int32_t sort_order = 0;  // kept, not used: listings keep the reply's order
    bool is_sold_out = false;

    // Empty and any text not known give Rotating.
    ShopCategory CategoryType() const;
};

struct UserRotatingShopStateDTO {
    std::vector<std::string> rotating_listing_ids;
    std::vector<std::string> purchased_listing_ids;
    std::int32_t reroll_count_today = 0;
    std::int64_t next_reroll_cost_gold = 0;  // 0 or less: the next reroll is free
};

struct WalletBalancesDTO {
    std::int64_t gold_balance = 0;
    std::int64_t virtual_tarnel_balance = 0;
    std::int64_t tarnel_balance = 0;
};

struct ShopCatalogResponse {
    bool success = false;  // the reply held the listings key and was read; its own "success" is not read
    std::int32_t game_id = 0;
    std::string server_date;
    std::optional<WalletBalancesDTO> wallet;
    std::optional<UserRotatingShopStateDTO> rotating_state;
    std::vector<ShopListingDTO> listings;
};

struct ShopPurchaseResultDTO {
    bool success = false;
    std::string listing_id;
    std::string currency_spent;
    std::int64_t amount_spent = 0;
    std::string reward_type;
    std::optional<std::string> reward_payload_raw;
    std::optional<WalletBalancesDTO> new_wallet;
    std::string error_message;  // set only by the shop itself
};

struct ShopRerollResultDTO {
    bool success = false;
    std::int64_t cost_paid_gold = 0;
    std::int64_t new_gold_balance = 0;
    std::vector<std::string> rotating_listing_ids;
    std::vector<std::string> purchased_listing_ids;
    std::int32_t reroll_count_today = 0;
    std::int64_t next_reroll_cost_gold = 0;
    std::string error_message;  // set only by the shop itself
};

}  // namespace Drevikon::Shop::Core
