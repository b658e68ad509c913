/*
 * Turns untrusted names and genes into displayable values, counting UTF-8 characters rather than
 * bytes so a cut never splits one.
 */
#include "orders/model/CustomerModel.h"

#include <unicode/utf8.h>

#include "roster/model/MorbleModel.h"

namespace Drevikon::Orders {

namespace {

// Byte length of the first `count` characters (all of it when shorter), and the count seen.
size_t prefixBytes(std::string_view text, size_t count, size_t& characters) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t i = 0;
    characters = 0;
    while (i < length && characters < count) {
        UChar32 c = 0;
        // An ill-formed sequence still advances i and counts as one character, so the loop ends on
        // any bytes.
        U8_NEXT(bytes, i, length, c);
        ++characters;
    }
    return static_cast<size_t>(i);
}

size_t characterCount(std::string_view text) {
    size_t n = 0;
    // No text has more characters than bytes, so this limit is never reached.
    prefixBytes(text, text.size() + 1, n);
    return n;
}

}  // namespace

std::string CustomerModel::CleanName() const {
    std::string cleaned = Vozerud::Model::CleanMorbleName(Name);
    if (characterCount(cleaned) > 1) return cleaned;
    return "Morble #" + std::to_string(MorbleId);
}

std::string CustomerModel::TruncatedName() const {
    const std::string clean = CleanName();
    // Twelve characters stay whole; thirteen become eleven plus the ellipsis, twelve again.
    if (characterCount(clean) <= 12) return clean;
    size_t seen = 0;
    return clean.substr(0, prefixBytes(clean, 11, seen)) + "\u2026";
}

std::string UsableGenesOrDefault(std::string_view genes) {
    // Counts bytes, prefix included: "0x" with eight digits is replaced, with nine it is kept.
    if (genes.size() <= 10) return std::string(DefaultCustomerGenes);
    return std::string(genes);
}

std::string EscapeRichText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '<')
            out += "\u2039";
        else if (c == '>')
            out += "\u203A";
        else
            out.push_back(c);
    }
    return out;
}

}  // namespace Drevikon::Orders
