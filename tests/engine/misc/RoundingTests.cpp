/*
 * Checks the two rounding rules, half away from zero and half to even, on ties, near-ties, signs
 * and extreme magnitudes. A price table then shows that the precision of the input can decide the
 * result.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/text/Rounding.h"

using namespace engine;

namespace {

TEST(Rounding, HalfAwayFromZeroAgainstHalfToEven) {
    struct Case {
        double value;
        double awayFromZero;
        double toEven;
    };
    // 0.49999999999999994 is the double just below 0.5: adding 0.5 and flooring would give 1. At
    // 4503599627370497 doubles are 1 apart, so adding 0.5 would land on a neighbour.
    const Case cases[] = {
        {0.5, 1, 0},   {1.5, 2, 2},   {2.5, 3, 2},     {-0.5, -1, -0}, {-1.5, -2, -2},
        {-2.5, -3, -2}, {7.5, 8, 8},  {22.5, 23, 22},  {2.4, 2, 2},    {2.6, 3, 3},
        {0.49999999999999994, 0, 0},  {4503599627370497.0, 4503599627370497.0, 4503599627370497.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(roundHalfAwayFromZero(c.value), c.awayFromZero) << c.value;
        EXPECT_EQ(roundHalfToEven(c.value), c.toEven) << c.value;
        EXPECT_EQ(roundHalfToEven(static_cast<float>(c.value)), static_cast<float>(c.toEven)) << c.value;
    }
    // EXPECT_EQ treats -0.0 and 0.0 as equal, so the kept sign needs its own check.
    EXPECT_TRUE(std::signbit(roundHalfToEven(-0.3)));
}

TEST(Rounding, HalfAwayFromZeroAtDecimalsUsesTheShortestDecimalText) {
    // The double nearest 1.005 lies slightly below it, so rounding the binary value would give
    // 1.0.
    EXPECT_EQ(roundHalfAwayFromZero(1.005, 2), 1.01);
    EXPECT_EQ(roundHalfAwayFromZero(1.25, 1), 1.3);
    EXPECT_EQ(roundHalfAwayFromZero(-1.25, 1), -1.3);
    EXPECT_EQ(roundHalfAwayFromZero(1.24, 1), 1.2);
    EXPECT_EQ(roundHalfAwayFromZero(1250.0, -2), 1300.0);
    EXPECT_EQ(roundHalfAwayFromZero(0.0004, 3), 0.0);
    EXPECT_EQ(roundHalfAwayFromZero(0.0005, 3), 0.001);
    EXPECT_EQ(roundHalfAwayFromZero(1.5, 400), 1.5);
    // One significant digit is left: 1.797e308 rounds up to 2e308, which no double can hold.
    EXPECT_TRUE(std::isinf(roundHalfAwayFromZero(1.7976931348623157e308, -308)));
    EXPECT_TRUE(std::isnan(roundHalfAwayFromZero(std::nan(""), 1)));
}

// Lock prices: 50 x 1.15^d in single precision, rounded half to even.
TEST(Rounding, SinglePrecisionLockPriceTable) {
    const int expected[] = {50, 58, 66, 76, 87, 101, 116};
    for (int d = 0; d <= 6; ++d) {
        const float price = 50.0f * std::pow(1.15f, static_cast<float>(d));
        EXPECT_EQ(static_cast<int>(roundHalfToEven(price)), expected[d]) << "d = " << d;
        // Widening a float to double is exact, so both overloads round the same number.
        EXPECT_EQ(static_cast<long long>(roundHalfToEven(static_cast<double>(price))), expected[d]) << "d = " << d;
    }
    // The float product is exactly 57.5; in double the same formula stays below the half.
    EXPECT_EQ(50.0f * std::pow(1.15f, 1.0f), 57.5f);
    EXPECT_EQ(roundHalfToEven(50.0 * std::pow(1.15, 1.0)), 57.0);
}

}  // namespace
