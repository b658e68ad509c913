/*
 * Checks that lowercasing and case-blind comparison touch only the letters A to Z, using tables of
 * inputs and expected results.
 */
#include "engine/text/AsciiCase.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AsciiCase, FoldsOnlyAsciiCapitals) {
    struct Case {
        // A std::string rather than a C string, so that the row with an embedded zero keeps all
        // three of its bytes.
        std::string text;
        std::string lower;
    };
    const Case cases[] = {
        {"", ""},
        {"Mill_3", "mill_3"},
        {"ALREADY lower", "already lower"},
        {"@[]^`{", "@[]^`{"},                      // the neighbours of 'A'..'Z' and 'a'..'z' stay
        {"\xC3\x89t\xC3\xA9", "\xC3\x89t\xC3\xA9"},  // UTF-8 bytes pass through untouched
        {std::string("A\0B", 3), std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(engine::asciiLower(c.text), c.lower);
    }
}

TEST(AsciiCase, ComparesWithoutCase) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    // '[' and '{' are 32 apart, just like 'A' and 'a', and so are '@' and '`'. A comparison that
    // merely ignored that bit would call them equal.
    const Case cases[] = {
        {"Headgear", "HEADGEAR", true}, {"", "", true},      {"a", "", false},
        {"[", "{", false},              {"@", "`", false},   {"Shed", "Shad", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(engine::equalsIgnoringAsciiCase(c.a, c.b), c.equal);
    }
}

}  // namespace
