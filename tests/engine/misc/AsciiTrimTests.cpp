/*
 * Checks that trimming removes the chosen set of ASCII blanks from both ends of a text and leaves
 * inner blanks and UTF-8 bytes alone.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "engine/text/AsciiTrim.h"

using engine::AsciiBlanks;
using engine::trimmedAscii;

TEST(AsciiTrim, LineBlanksGoFromBothEndsAndInnerOnesStay) {
    struct Case {
        std::string_view text;
        AsciiBlanks blanks;
        std::string_view expected;
    };
    // Line covers space, tab, carriage return and line feed; AnyBlank adds vertical tab and form
    // feed. The two-byte UTF-8 no-break space stays under both.
    const Case cases[] = {
        {"  42\r\n", AsciiBlanks::Line, "42"},
        {"\t a b \t", AsciiBlanks::Line, "a b"},
        {" \r\n\t ", AsciiBlanks::Line, ""},
        {"", AsciiBlanks::Line, ""},
        {"\v7\f", AsciiBlanks::Line, "\v7\f"},
        {"\v 7 \f", AsciiBlanks::AnyBlank, "7"},
        {" caf\xc3\xa9 ", AsciiBlanks::Line, "caf\xc3\xa9"},
        {"\xc2\xa0x\xc2\xa0", AsciiBlanks::AnyBlank, "\xc2\xa0x\xc2\xa0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(trimmedAscii(c.text, c.blanks), c.expected);
    }
    static_assert(trimmedAscii(" x ") == "x");
}
