// The shop's reply readers: any bytes are read without harm, as a catalogue, a purchase and a
// reroll; every listing kept has an id, a payload is an object's text, and a purchase or a
// reroll never counts as a success without a top-level flag.
#include <string>

#include "shop/core/ShopReplyScanner.h"
#include "tests/fuzz/support/FuzzSupport.h"

using Drevikon::Shop::Core::ShopReplyScanner;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::setUp();
    const std::string_view bytes = fuzzing::textOf(data, size);
    const auto catalog = ShopReplyScanner::ParseCatalogResponse(bytes);
    if (!catalog.success && (catalog.wallet || !catalog.listings.empty())) fuzzing::fail("a failed catalogue that holds data");
    for (const auto& listing : catalog.listings) {
        if (listing.id.empty()) fuzzing::fail("a listing without an id");
        if (listing.reward_payload_raw &&
            (listing.reward_payload_raw->front() != '{' || listing.reward_payload_raw->back() != '}'))
            fuzzing::fail("a payload that is no braced text");
        (void)listing.CategoryType();
        for (const auto& price : listing.prices) (void)price.CurrencyType();
    }
    const bool flagged = bytes.find("\"success\":") != std::string_view::npos;
    const auto purchase = ShopReplyScanner::ParsePurchaseResult(bytes);
    if (purchase.success && !flagged) fuzzing::fail("a purchase that succeeded without a success flag");
    const auto reroll = ShopReplyScanner::ParseRerollResult(bytes);
    if (reroll.success != purchase.success) fuzzing::fail("a purchase and a reroll reading one flag apart");
    for (const auto& id : reroll.rotating_listing_ids)
        if (id.empty()) fuzzing::fail("an empty id in a list");
    return 0;
}
