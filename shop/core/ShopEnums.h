#pragma once
// The shop's vocabulary as the backend names it. Only ShopCategory and ShopCurrency are read
// from replies (ShopListingDTO::CategoryType, PriceOptionDTO::CurrencyType); the records carry
// reward and limit kinds as their texts.
#include <cstdint>

namespace Drevikon::Shop::Core {

enum class ShopCategory : std::int32_t { Rotating = 0, Gold = 1, VirtualTarnel = 2, Tarnel = 3, Special = 4 };
enum class ShopCurrency : std::int32_t { Free = 0, Gold = 1, VirtualTarnel = 2, Tarnel = 3 };
enum class ShopRewardType : std::int32_t { Currency = 0, SharedItem = 1, GameAsset = 2 };
enum class PurchaseLimitType : std::int32_t { Unlimited = 0, Daily = 1, PerRotation = 2, OneTime = 3 };

}  // namespace Drevikon::Shop::Core
