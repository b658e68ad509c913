#pragma once
// The readers of the shop's replies, made of plain substring searches over the reply text:
// the backend's replies and the built-in ones are written to suit them, so their tolerances
// and their blind spots are part of the wire and live here, in one place.
//
// The needle of key K is "K": with nothing between the quote and the colon. Every search gives
// the first exact occurrence at or after its start and is bounded by no object unless a step
// says so: a key is taken wherever its needle first occurs. What a JSON reader would do
// differently is kept on purpose (a number written as a string reads as a number, 12.9 reads
// 12, escapes are not decoded, a brace inside a text shifts the brace matching) with one
// exception: a purchase's or a reroll's success is the top-level "success" member only, so a
// "success":true nested in a listing or a payload never counts. Positions are byte offsets.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shop/core/ShopRecords.h"

namespace Drevikon::Shop::Core {

class ShopReplyScanner {
public:
    static constexpr std::size_t NotFound = std::string_view::npos;

    static ShopCatalogResponse ParseCatalogResponse(std::string_view json);
    static ShopPurchaseResultDTO ParsePurchaseResult(std::string_view json);
    static ShopRerollResultDTO ParseRerollResult(std::string_view json);

    // 0 for no key, no digits, or a run that is no 64-bit integer.
    static std::int64_t ExtractLong(std::string_view json, std::string_view key, std::size_t searchFrom);
    static std::string ExtractString(std::string_view json, std::string_view key, std::size_t searchFrom);
    static std::vector<std::string> ExtractStringList(std::string_view json, std::string_view key, std::size_t searchFrom);
    static std::vector<ShopListingDTO> ExtractListingsList(std::string_view json, std::size_t searchFrom);
    static ShopListingDTO ParseListingDTO(std::string_view json);
    // The '}' closing the '{' at openIdx, braces in texts counted alike; NotFound when none.
    static std::size_t FindMatchingCloseBrace(std::string_view s, std::size_t openIdx);
    // The value of the first "key" member of the outermost object (texts skipped, escapes
    // honoured) is true, written right after the colon or after one blank.
    static bool TopLevelFlag(std::string_view json, std::string_view key);

    // ASCII lower case, as the invariant culture lowers the backend's ASCII vocabulary.
    static std::string LowerInvariant(std::string_view text);
    static std::string Needle(std::string_view key);

private:
    static WalletBalancesDTO ReadWallet(std::string_view json, std::size_t from);
    static std::optional<std::string> ExtractRawObject(std::string_view json, std::string_view key);
};

}  // namespace Drevikon::Shop::Core
