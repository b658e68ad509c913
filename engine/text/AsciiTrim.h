#pragma once
// ASCII blanks trimmed from both ends of a text, whatever the process locale says. Line blanks
// are space, tab, CR and LF (what lines, header values and typed fields carry); AnyBlank adds
// the vertical tab and the form feed, as the C locale's isspace does. Other bytes (UTF-8
// included) are kept.
#include <string_view>

namespace engine {

enum class AsciiBlanks { Line, AnyBlank };

constexpr bool isAsciiBlank(char c, AsciiBlanks blanks = AsciiBlanks::Line) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') return true;
    return blanks == AsciiBlanks::AnyBlank && (c == '\v' || c == '\f');
}

constexpr std::string_view trimmedAscii(std::string_view text, AsciiBlanks blanks = AsciiBlanks::Line) {
    while (!text.empty() && isAsciiBlank(text.front(), blanks)) text.remove_prefix(1);
    while (!text.empty() && isAsciiBlank(text.back(), blanks)) text.remove_suffix(1);
    return text;
}

}  // namespace engine
