/*
 * Tests whether a text holds an already folded query, ignoring case, with a cheap byte route for
 * ASCII and ICU folding for the rest.
 */
#include "roster/model/TextFold.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "roster/model/OrdinalIgnoreCase.h"

namespace Drevikon::Vozerud::Model {

std::string TextFold::Fold(std::string_view utf8) {
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    text.foldCase(U_FOLD_CASE_DEFAULT);
    std::string out;
    text.toUTF8String(out);
    return out;
}

bool TextFold::IsAscii(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

bool TextFold::Contains(std::string_view text, std::string_view foldedQuery) {
    // ASCII on both sides folds byte by byte; anything else goes through the full folding.
    if (IsAscii(text) && IsAscii(foldedQuery)) return OrdinalIgnoreCase::contains(text, foldedQuery);
    // Only the text is folded here: a raw query such as "ÉCL" would not be found in "éclair",
    // while "écl" is.
    return Fold(text).find(foldedQuery) != std::string::npos;
}

}  // namespace Drevikon::Vozerud::Model
