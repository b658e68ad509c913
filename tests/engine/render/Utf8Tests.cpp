/*
 * Checks the UTF-8 helpers on well-formed text and on broken bytes, which must neither stop the
 * decoding nor swallow the valid characters after them.
 */
#include <gtest/gtest.h>

#include "engine/render/Utf8.h"

namespace utf8 = engine::utf8;

TEST(Utf8, DecodesSpanishAndPortugueseAndReplacesBrokenBytes) {
    struct Case {
        std::string text;
        std::u32string expected;
    };
    // A hex escape takes in every hex digit that follows, so the first literal is split before
    // "ana".
    const Case cases[] = {
        {"\xC2\xBF" "Ma\xC3\xB1" "ana?", U"¿Mañana?"},
        {"a\xC3\xA7\xC3\xA3o \xC3\xB5 \xC3\xBC", U"ação õ ü"},
        {"\xE2\x82\xAC", U"€"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"\xC3", U"\uFFFD"},                       // cut short
        {"\xC0\xAF", U"\uFFFD\uFFFD"},             // overlong '/'
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},   // a surrogate
        {"a\x80z", U"a\uFFFDz"},                   // stray continuation byte
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8::decode(c.text), c.expected) << c.text;
    }
    EXPECT_EQ(utf8::encode(U"¡Olá, señor!"), "\xC2\xA1Ol\xC3\xA1, se\xC3\xB1or!");
    EXPECT_EQ(utf8::length("ñandú"), 5u);
}

TEST(Utf8, PreviousStepsBackOneCodePoint) {
    const std::string text = "a\xC3\xB1\xF0\x9F\x98\x80";  // a ñ 😀
    // The characters start at bytes 0, 1 and 3 of 7, so stepping back from 7 gives 3, then 1, then
    // 0, where it stays.
    EXPECT_EQ(utf8::previous(text, text.size()), 3u);
    EXPECT_EQ(utf8::previous(text, 3), 1u);
    EXPECT_EQ(utf8::previous(text, 1), 0u);
    EXPECT_EQ(utf8::previous(text, 0), 0u);
    const std::string broken = "a\x80\x80";
    // A stray continuation byte counts as a character of its own, so the step is one byte and does
    // not reach the 'a'.
    EXPECT_EQ(utf8::previous(broken, 3), 2u);
}
