#pragma once
// The replies the shop answers with where no backend does: the developer sandbox, and the
// catalogue shown when the live one cannot be had. Written in the backend's own shape so the
// shop's readers take them as they take the backend's.
#include <string>

namespace Drevikon::Shop::Integration {

class BuiltInShopReplies {
public:
    // 23 listings, a wallet of 1,000,000 gold, 500 vTARNEL and 100 TARNEL, a rotation of six.
    static const std::string& Catalog();
    static std::string PurchaseOf(const std::string& listingId);
    static std::string Reroll();
};

}  // namespace Drevikon::Shop::Integration
