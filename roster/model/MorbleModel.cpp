#include "roster/model/MorbleModel.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace Drevikon::Vozerud::Model {

namespace {

bool isWhiteSpace(UChar32 c) {
    // The white space of the name rules: the ASCII controls \t \n \v \f \r, U+0085 and every
    // Unicode separator (Zs, Zl, Zp).
    if ((c >= 0x09 && c <= 0x0D) || c == 0x85) return true;
    const auto category = u_charType(c);
    return category == U_SPACE_SEPARATOR || category == U_LINE_SEPARATOR || category == U_PARAGRAPH_SEPARATOR;
}

bool isKept(UChar32 c) {
    if (c == '-' || c == '.' || c == '_') return true;
    if (isWhiteSpace(c)) return true;
    switch (u_charType(c)) {
        case U_UPPERCASE_LETTER:
        case U_LOWERCASE_LETTER:
        case U_TITLECASE_LETTER:
        case U_MODIFIER_LETTER:
        case U_OTHER_LETTER:
        case U_DECIMAL_DIGIT_NUMBER:
            return true;
        default:
            return false;
    }
}

}  // namespace

std::string CleanMorbleName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    bool pendingBlank = false;
    const auto* bytes = reinterpret_cast<const uint8_t*>(name.data());
    const auto length = static_cast<int32_t>(name.size());
    for (int32_t i = 0; i < length;) {
        const int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c < 0 || !isKept(c)) continue;  // removed before runs are joined, so "a !! b" -> "a b"
        if (isWhiteSpace(c)) {
            pendingBlank = true;
            continue;
        }
        // A run of white space becomes one blank; at either end it is trimmed away.
        if (pendingBlank && !out.empty()) out.push_back(' ');
        pendingBlank = false;
        out.append(name.substr(static_cast<size_t>(start), static_cast<size_t>(i - start)));
    }
    return out;
}

std::string MorbleModel::CleanName() const {
    std::string cleaned = CleanMorbleName(name);
    if (cleaned.empty()) return "Morble #" + id;
    return cleaned;
}

const MorblePartModel* MorbleModel::GetPart(MorblePartType type) const {
    for (const auto& part : parts)
        if (part.type == type) return &part;
    return nullptr;
}

MorblePartModel* MorbleModel::GetPart(MorblePartType type) {
    for (auto& part : parts)
        if (part.type == type) return &part;
    return nullptr;
}

}  // namespace Drevikon::Vozerud::Model
