/*
 * Turns the currency and category texts of a reply into enum values. Each text is lower-cased
 * first, so "GOLD" and "gold" give the same result.
 */
#include "shop/core/ShopRecords.h"

#include "shop/core/ShopReplyScanner.h"

namespace Drevikon::Shop::Core {

ShopCurrency PriceOptionDTO::CurrencyType() const {
    const std::string text = ShopReplyScanner::LowerInvariant(currency);
    if (text == "gold") return ShopCurrency::Gold;
    if (text == "virtual_tarnel") return ShopCurrency::VirtualTarnel;
    if (text == "tarnel") return ShopCurrency::Tarnel;
    // "free" has no test of its own and arrives here like an unknown text.
    return ShopCurrency::Free;
}

ShopCategory ShopListingDTO::CategoryType() const {
    const std::string text = ShopReplyScanner::LowerInvariant(category);
    if (text == "gold") return ShopCategory::Gold;
    if (text == "virtual_tarnel") return ShopCategory::VirtualTarnel;
    if (text == "tarnel") return ShopCategory::Tarnel;
    if (text == "special") return ShopCategory::Special;
    // "rotating" likewise arrives here untested, so a misspelt category shows up as Rotating.
    return ShopCategory::Rotating;
}

}  // namespace Drevikon::Shop::Core
