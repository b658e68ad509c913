/*
 * Checks number formatting and the filling of positional slots, which passes the text after a
 * slot's colon on as a number format. Tables cover standard formats, custom patterns and the
 * limits of the integer types. Unusable input never stops the output: an unknown format falls back
 * to the shortest text, a bad slot stays as written, and both leave a warning.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/log/Log.h"
#include "engine/text/NumberFormat.h"

using namespace engine;

namespace {

struct DoubleCase {
    double value;
    const char* format;
    const char* expected;
};

TEST(NumberFormat, FormatsDoublesWithInvariantSeparatorsAndHalfAwayFromZero) {
    // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3, where rounding to even would
    // give 2 and -2. N groups thousands and F does not; without a digit count both show two
    // decimals. In patterns a 0 is a digit that is always shown, and a # appears only when needed:
    // 2.0 with \"0.#\" is \"2\". The sign is dropped when the rounded result is zero.
    const DoubleCase cases[] = {
        {1234567.5, "N0", "1,234,568"},
        {2.5, "N0", "3"},
        {-2.5, "N0", "-3"},
        {-1234.5, "N0", "-1,235"},
        {999.5, "N0", "1,000"},
        {1234.5678, "N2", "1,234.57"},
        {0.5, "N1", "0.5"},
        {123.0, "N0", "123"},
        {1234.0, "n", "1,234.00"},
        {1.25, "F1", "1.3"},
        {-1.25, "F1", "-1.3"},
        {1.005, "F2", "1.01"},  // decided on "1.005", not on the double just below it
        {2.675, "F2", "2.68"},
        {0.05, "F1", "0.1"},
        {9.95, "F1", "10.0"},
        {3.0, "F0", "3"},
        {0.4, "F0", "0"},
        {1.5, "f", "1.50"},
        {1e20, "F0", "100000000000000000000"},
        {2.0, "0.#", "2"},
        {2.25, "0.#", "2.3"},
        {1.25, "0.#", "1.3"},
        {1.04, "0.#", "1"},
        {12.345, "0.##", "12.35"},
        {0.5, "0.##", "0.5"},
        {0.999, "0.##", "1"},
        {-0.04, "0.#", "0"},  // no "-0"
        {-0.04, "F1", "0.0"},
        {5.0, "00", "05"},
        {123.0, "00", "123"},
        {1.5, "0.0#", "1.5"},
        {1234567.891, "#,##0.0", "1,234,567.9"},
        {2.5, "D2", "03"},
        {-7.0, "D3", "-007"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatNumber(c.value, c.format), c.expected) << c.value << " " << c.format;
    }
}

TEST(NumberFormat, FormatsIntegersExactly) {
    struct Case {
        int64_t value;
        const char* format;
        const char* expected;
    };
    // The sign does not count towards the width of D, so -5 with D2 is \"-05\". INT64_MIN has no
    // positive counterpart in its own type, so its digits cannot be found by simply negating it.
    const Case cases[] = {
        {5, "D2", "05"},
        {-5, "D2", "-05"},
        {123, "D2", "123"},
        {0, "D3", "000"},
        {0, "D0", "0"},
        {7, "D", "7"},
        {1234567, "N0", "1,234,567"},
        {-1000, "N0", "-1,000"},
        {999, "N0", "999"},
        {5, "F1", "5.0"},
        {5, "0.#", "5"},
        {42, "", "42"},
        {INT64_MIN, "N0", "-9,223,372,036,854,775,808"},
        {INT64_MAX, "D", "9223372036854775807"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatNumber(c.value, c.format), c.expected) << c.value << " " << c.format;
    }
    // This value does not fit into int64_t, so unsigned arguments need a path of their own.
    EXPECT_EQ(formatNumber(UINT64_MAX, "N0"), "18,446,744,073,709,551,615");
    EXPECT_EQ(formatNumber(INT_MIN, "D"), "-2147483648");
    EXPECT_EQ(formatNumber(7u, "D2"), "07");
}

TEST(NumberFormat, FloatsRoundOnTheirOwnShortestDigits) {
    // 2.675f is 2.67499995... exactly; its shortest single-precision text is "2.675".
    EXPECT_EQ(formatNumber(2.675f, "0.##"), "2.68");
    // Widened to double, the same number has the shortest text 2.6749999523162842, which rounds
    // down. The float overload must therefore not simply convert its argument.
    EXPECT_EQ(formatNumber(static_cast<double>(2.675f), "0.##"), "2.67");
    EXPECT_EQ(formatNumber(12345.0f / 1000.0f, "0.#"), "12.3");
    EXPECT_EQ(formatNumber(1.5f, ""), "1.5");
}

TEST(NumberFormat, ShortestTextAndSpecialValues) {
    EXPECT_EQ(formatNumber(0.1 + 0.2, ""), "0.30000000000000004");
    // Fifteen digits are still written plainly, while 1e15 switches to an exponent. Exponents
    // carry a sign and at least two digits, as in E-07.
    EXPECT_EQ(formatNumber(1e15, ""), "1E+15");
    EXPECT_EQ(formatNumber(123456789012345.0, ""), "123456789012345");
    EXPECT_EQ(formatNumber(0.0001, ""), "0.0001");
    EXPECT_EQ(formatNumber(-1.5e-7, ""), "-1.5E-07");
    EXPECT_EQ(formatNumber(0.0, ""), "0");
    // NaN and the infinities have no digits to round or group, so the format is ignored for them.
    EXPECT_EQ(formatNumber(std::nan(""), "N0"), "NaN");
    EXPECT_EQ(formatNumber(-HUGE_VAL, "F1"), "-Infinity");
}

TEST(NumberFormat, UnknownFormatIsLoggedAndGivesShortestText) {
    LogCapture log;
    EXPECT_EQ(formatNumber(1.5, "X7"), "1.5");
    EXPECT_EQ(formatNumber(int64_t{12}, "N123"), "12");
    EXPECT_TRUE(log.contains(LogLevel::Warning, "[NumberFormat] Unsupported number format \"X7\""));
    // One warning for each of the two calls: a precision of three digits is as unsupported as an
    // unknown letter.
    EXPECT_EQ(log.count(LogLevel::Warning), 2u);
}

TEST(FormatString, FillsPositionalSlots) {
    // Slots may repeat and come in any order, and arguments may mix text and number types.
    EXPECT_EQ(formatString("{0} and {1}", "gold", 5), "gold and 5");
    EXPECT_EQ(formatString("{1}-{0}-{1}", 1, 2), "2-1-2");
    EXPECT_EQ(formatString("{0}h", int64_t{3}), "3h");
    EXPECT_EQ(formatString("S{0:00}_{1}{2:00}_L{3}_{4}", 0, "Beast", 2, 1, std::string("Eye")), "S00_Beast02_L1_Eye");
    EXPECT_EQ(formatString("{0:0.#}K", 1.25), "1.3K");
    EXPECT_EQ(formatString("{0:N0} coins", 12345), "12,345 coins");
    // Doubled braces stand for literal ones: the first two give \"{\", the slot gives 7 and the
    // last two give \"}\".
    EXPECT_EQ(formatString("{{{0}}}", 7), "{7}");
    EXPECT_EQ(formatString("no slots"), "no slots");
    EXPECT_EQ(formatString("{0}", 2.5f), "2.5");
}

TEST(FormatString, KeepsBadSlotsAndLogsThem) {
    LogCapture log;
    // A slot without an argument is copied unchanged while the others are still filled, so the gap
    // stays visible in the text.
    EXPECT_EQ(formatString("{0} {1}", "a"), "a {1}");
    EXPECT_EQ(formatString("{x} {0}", 1), "{x} 1");
    EXPECT_EQ(formatString("open {0", 1), "open {0");
    EXPECT_TRUE(log.contains(LogLevel::Warning, "[NumberFormat] No argument for slot \"{1}\""));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "[NumberFormat] Malformed slot \"{x}\""));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "[NumberFormat] Unclosed '{'"));
}

}  // namespace
