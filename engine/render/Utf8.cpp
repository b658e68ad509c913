/*
 * Decodes and encodes UTF-8 without ever failing: bad input turns into the replacement character.
 * next() is the one decoder, and decode(), length() and previous() all step with it, so they agree
 * on where each code point starts. Inside the text it moves at least one byte, which is what ends
 * their loops.
 */
#include "engine/render/Utf8.h"

namespace engine::utf8 {

namespace {
constexpr char32_t kReplacement = 0xFFFD;
bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

char32_t next(std::string_view text, size_t& pos) {
    // The end gives 0 and leaves pos alone, but so does a NUL byte's value, so loops test pos and
    // not the result.
    if (pos >= text.size()) return 0;
    const auto c0 = static_cast<unsigned char>(text[pos]);
    int length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if (c0 < 0x80) {
        ++pos;
        return c0;
    } else if ((c0 & 0xE0) == 0xC0) {
        length = 2, cp = c0 & 0x1F, minimum = 0x80;
    } else if ((c0 & 0xF0) == 0xE0) {
        // The lead byte gives the length and top bits, and minimum is the least value needing that
        // length. E2 82 AC starts with 2, grows to 0x82, then to 0x20AC.
        length = 3, cp = c0 & 0x0F, minimum = 0x800;
    } else if ((c0 & 0xF8) == 0xF0) {
        length = 4, cp = c0 & 0x07, minimum = 0x10000;
    } else {
        ++pos;
        return kReplacement;
    }
    // Cut off at the end: E2 82 alone yields two replacements, one per byte.
    if (pos + length > text.size()) {
        ++pos;
        return kReplacement;
    }
    for (int i = 1; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[pos + i]);
        if (!continuation(c)) {
            ++pos;
            return kReplacement;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not text.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return kReplacement;
    }
    pos += length;
    return cp;
}

std::u32string decode(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) out.push_back(next(text, pos));
    return out;
}

void append(std::string& out, char32_t cp) {
    // Replaced before the length is chosen, so a surrogate is written as the three bytes of
    // U+FFFD.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        // U+00E9 becomes C3 A9: the top bits 3 go in the lead byte, the low six in the next.
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string encode(std::u32string_view codepoints) {
    std::string out;
    out.reserve(codepoints.size());
    for (char32_t cp : codepoints) append(out, cp);
    return out;
}

size_t previous(std::string_view text, size_t pos) {
    if (pos > text.size()) pos = text.size();
    if (pos == 0) return 0;
    size_t start = pos - 1;
    // Step back over at most three continuation bytes to the lead byte.
    for (int i = 0; i < 3 && start > 0 && continuation(static_cast<unsigned char>(text[start])); ++i) --start;
    // Decodes a copy of start to see whether that code point ends exactly at pos. For 61 E2 82 AC
    // and pos 4 it does, giving 1; for 61 82 and pos 2 the 61 ends at 1, so the stray byte alone
    // is stepped over.
    size_t check = start;
    next(text, check);
    // A malformed tail decodes one byte at a time, so it is erased one byte at a time too.
    return check == pos ? start : pos - 1;
}

size_t length(std::string_view text) {
    size_t count = 0, pos = 0;
    while (pos < text.size()) {
        next(text, pos);
        ++count;
    }
    return count;
}

}  // namespace engine::utf8
