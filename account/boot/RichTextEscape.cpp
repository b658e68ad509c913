/*
 * Copies text byte by byte, so UTF-8 passes unchanged, and swaps each angle bracket for a
 * three-byte mark.
 */
#include "account/boot/RichTextEscape.h"

namespace Drevikon::Auth {

std::string EscapeRichText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '<') out += "\u2039";
        else if (c == '>') out += "\u203A";
        else out += c;
    }
    return out;
}

}  // namespace Drevikon::Auth
