/*
 * Splits URLs into key and value pairs and converts text to and from percent escapes.
 * urlParameters finds where the query and the fragment start and hands each to addPairs, which
 * splits first and decodes afterwards through percentDecode. percentEncode and withoutQuery work
 * on their own, and no state is kept between calls.
 */
#include "engine/http/Url.h"

#include "engine/text/AsciiTrim.h"

namespace engine::http {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string_view trimmed(std::string_view text) { return trimmedAscii(text); }

// Appends to out, so the caller's order of calls is the order of the pairs. "a=1&&b" gives ("a",
// "1") and ("b", ""); the empty piece between the two "&" is dropped.
void addPairs(std::string_view part, bool plusIsSpace, std::vector<std::pair<std::string, std::string>>& out) {
    while (!part.empty()) {
        const size_t amp = part.find('&');
        const std::string_view piece = part.substr(0, amp);
        part = amp == std::string_view::npos ? std::string_view() : part.substr(amp + 1);
        const size_t eq = piece.find('=');
        // Splitting and trimming come before decoding: an escaped "%26" or "%3D" stays inside its
        // key or value, and an escaped blank at an end survives.
        std::string key = percentDecode(trimmed(piece.substr(0, eq)), plusIsSpace);
        if (key.empty()) continue;
        std::string value = eq == std::string_view::npos ? std::string() : percentDecode(trimmed(piece.substr(eq + 1)), plusIsSpace);
        out.emplace_back(std::move(key), std::move(value));
    }
}

}  // namespace

std::vector<std::pair<std::string, std::string>> urlParameters(std::string_view url) {
    std::vector<std::pair<std::string, std::string>> out;
    const size_t hash = url.find('#');
    const std::string_view beforeFragment = url.substr(0, hash);
    // Searched only before the "#", because a "?" inside the fragment does not start a query.
    const size_t question = beforeFragment.find('?');
    if (question != std::string_view::npos) addPairs(beforeFragment.substr(question + 1), true, out);
    if (hash != std::string_view::npos) addPairs(url.substr(hash + 1), false, out);
    return out;
}

std::string percentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Where char is signed, a byte above 127 would be negative and index outside kHex. As
        // unsigned, 0xC3 gives "%C3".
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                                c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

// One pass, so decoded output is not decoded again: "%2541" becomes "%41". An escaped "%2B" stays
// a plus even with plusIsSpace, since only a literal "+" reaches the blank rule.
std::string percentDecode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%' && i + 2 < text.size()) {
            const int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(plusIsSpace && c == '+' ? ' ' : c);
    }
    return out;
}

std::string withoutQuery(std::string_view url) {
    const size_t cut = url.find_first_of("?#");
    return std::string(cut == std::string_view::npos ? url : url.substr(0, cut));
}

}  // namespace engine::http
