/*
 * Pins the text FormatCompact gives for amounts from zero to both ends of the signed 64-bit range,
 * including signs, unit changes and rounding.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "core/helpers/NumberFormatter.h"

using Drevikon::Core::NumberFormatter;

TEST(NumberFormatter, FormatCompactGivesTheKnownAnswers) {
    // The unit is chosen before rounding, so 999600 becomes 1000K and not 1M. A half goes away
    // from zero: 1250 is 1.25 thousand and shows as 1.3K.
    struct Case {
        std::int64_t amount;
        const char* text;
    } cases[] = {
        {0, "0"},           {999, "999"},           {1000, "1K"},          {1250, "1.3K"},
        {1249, "1.2K"},     {-1500, "-1.5K"},       {9999, "10K"},         {10000, "10K"},
        {15500, "16K"},     {999499, "999K"},       {999600, "1000K"},     {1000000, "1M"},
        {1250000, "1.3M"},  {999999999, "1000M"},   {1000000000, "1B"},    {2500000000, "2.5B"},
        {-999, "-999"},     {-1, "-1"},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberFormatter::FormatCompact(c.amount), c.text) << c.amount;
}

// Quotients just below a half: ten times them rounds up to the half in a double.
TEST(NumberFormatter, FormatCompactRoundsTheQuotientNotTenTimesIt) {
    // The first amount is 7426327.449999999 billion and must end in .4; rounding 74263274.5
    // instead would give .5.
    struct Case {
        std::int64_t amount;
        const char* text;
    } cases[] = {
        {7426327449999999, "7426327.4B"},
        {8102291649999999, "8102291.6B"},
        {30053940049999997, "30053940B"},
        {929998018849999900, "929998018.8B"},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberFormatter::FormatCompact(c.amount), c.text) << c.amount;
}

TEST(NumberFormatter, TheExtremeAmountsFormatWithoutOverflow) {
    EXPECT_EQ(NumberFormatter::FormatCompact(std::numeric_limits<std::int64_t>::max()), "9223372036.9B");
    // The minimum has no positive counterpart in 64 bits, so simply negating it would overflow.
    EXPECT_EQ(NumberFormatter::FormatCompact(std::numeric_limits<std::int64_t>::min()), "-9223372036.9B");
}
