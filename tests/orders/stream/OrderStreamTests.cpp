// The seeded order stream and what it is made of: the generator's reference outputs, the
// daily seed, the reward tables and the customers' display names.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "orders/model/CustomerModel.h"
#include "orders/random/SeededOrderPRNG.h"
#include "orders/service/OrderRewards.h"

namespace {

using Drevikon::Orders::CustomerModel;
using Drevikon::Orders::SeededOrderPRNG;
namespace OrderRewards = Drevikon::Orders::OrderRewards;

// Pins the exact numbers and strings that orders are built from, so a change in the arithmetic
// shows up as a failed comparison. The generator tests follow both the output and ActionNonce,
// which counts draws and seedings, because a call that draws once too often shifts every later
// value. The other tests check day-based seeds, rewards per tier, tiers read from asset names, and
// the cleaning, shortening and escaping of customer text. They need no engine or board, and each
// test builds its own objects.
TEST(SeededOrderPRNG, GivesTheReferenceOutputsForSeed42Stream54) {
    SeededOrderPRNG prng(42, 54);
    // Construction adds 2 to the stream number: 54 + 2 = 56. The four draws below then bring it to
    // 60.
    EXPECT_EQ(prng.ActionNonce, 56u);
    EXPECT_EQ(prng.SessionSeed, 42u);
    const std::uint32_t expected[] = {0xa15c02b7u, 0x7b47f409u, 0xba1d3330u, 0x83d2f293u};
    for (std::uint32_t value : expected) EXPECT_EQ(prng.NextUInt(), value);
    EXPECT_EQ(prng.ActionNonce, 60u);
}

TEST(SeededOrderPRNG, NextIntDrawsOnlyForANonEmptyRange) {
    SeededOrderPRNG prng(7, 0);
    const auto before = prng.ActionNonce;
    // An empty or reversed range returns its lower bound without using up a draw.
    EXPECT_EQ(prng.NextInt(5, 5), 5);
    EXPECT_EQ(prng.NextInt(9, 3), 9);
    EXPECT_EQ(prng.ActionNonce, before);
    // The upper bound is exclusive, so 0 is the only possible result, yet a draw is still spent.
    EXPECT_EQ(prng.NextInt(0, 1), 0);
    EXPECT_EQ(prng.ActionNonce, before + 1);
    // An empty list gives a default-constructed element, again without a draw.
    EXPECT_EQ(prng.NextElement(std::vector<int>{}), 0);
    EXPECT_EQ(prng.ActionNonce, before + 1);
}

TEST(SeededOrderPRNG, NextIntAndFloatFollowTheRawDraw) {
    // Twin generators stay in step: one shows the raw draw, the other the value derived from that
    // same draw.
    SeededOrderPRNG a(123, 4), b(123, 4);
    const std::uint32_t raw = a.NextUInt();
    // The span is 10 - (-10) = 20, so results run from -10 to 9; a raw value of 47 would give -10
    // + 7 = -3.
    EXPECT_EQ(b.NextInt(-10, 10), -10 + static_cast<int>(raw % 20u));
    const std::uint32_t raw2 = a.NextUInt();
    // The low 24 bits fit a float exactly, and dividing by 2^24 keeps the result below 1.
    EXPECT_EQ(b.NextFloat(), static_cast<float>(raw2 & 0xFFFFFFu) / 16777216.0f);
    // The widest range does not overflow.
    EXPECT_GE(b.NextInt(INT32_MIN, INT32_MAX), INT32_MIN);
}

TEST(SeededOrderPRNG, InitStateReseedsAndAddsTwoToTheNonce) {
    SeededOrderPRNG prng(1, 1);
    prng.NextUInt();
    prng.InitState(42, 54);
    // SessionSeed keeps the constructor's value even though the draws now follow seed 42.
    EXPECT_EQ(prng.SessionSeed, 1u);
    // Stream 1, plus 2 for construction, 1 for the draw and 2 for the reseeding, makes 6.
    EXPECT_EQ(prng.ActionNonce, 1u + 2u + 1u + 2u);
    EXPECT_EQ(prng.NextUInt(), 0xa15c02b7u);
}

TEST(DailySeed, IsTheDaysStartInTicksXorTheMask) {
    struct Case {
        std::int64_t unixMs;
        std::uint64_t seed;
    } cases[] = {
        {1'735'689'600'000, 638712864648760062ULL},  // 2025-01-01 00:00:00.000
        {1'735'775'999'999, 638712864648760062ULL},  // 2025-01-01 23:59:59.999
        {1'735'725'600'000, 638712864648760062ULL},  // 2025-01-01 10:00
    };
    // The first and last millisecond of a day must share one seed; the next millisecond belongs to
    // a new one.
    for (const auto& c : cases) EXPECT_EQ(SeededOrderPRNG::DailySeed(c.unixMs), c.seed) << c.unixMs;
    EXPECT_EQ(SeededOrderPRNG::DayStartTicks(1'735'689'600'000), 638712864000000000ULL);
    EXPECT_NE(SeededOrderPRNG::DailySeed(1'735'776'000'000), 638712864648760062ULL);  // the next day
    // Times before 1970 round down to the earlier midnight; division truncating towards zero would
    // give 1970-01-01 instead.
    EXPECT_EQ(SeededOrderPRNG::DayStartTicks(-1), 621355968000000000ULL - 864000000000ULL);  // 1969-12-31
}

TEST(OrderRewards, TierGoldAndExperienceTable) {
    // Gold doubles with each tier, from 15 up to 15 * 512 = 7680 at tier 10.
    const int gold[] = {15, 30, 60, 120, 240, 480, 960, 1920, 3840, 7680};
    const int experience[] = {7, 14, 28, 56, 112, 224, 448, 896, 1792, 3584};
    for (int tier = 1; tier <= 10; ++tier) {
        EXPECT_EQ(OrderRewards::GoldForTier(tier), gold[tier - 1]) << tier;
        EXPECT_EQ(OrderRewards::ExperienceForTier(tier), experience[tier - 1]) << tier;
    }
    // The double product of tier 1 would truncate to 6.
    EXPECT_EQ(static_cast<int>(10.0 * static_cast<double>(0.7f)), 6);
    EXPECT_EQ(OrderRewards::GoldForTier(3) + 0, 60);
    EXPECT_EQ(OrderRewards::GoldForTier(1) + OrderRewards::GoldForTier(2), 45);
    EXPECT_EQ(OrderRewards::ExperienceForTier(1) + OrderRewards::ExperienceForTier(2), 21);
}

TEST(OrderRewards, TierFromTheAssetName) {
    // Two leading digits are needed, so "7" and "1_Seed" fall back to 1, while "09" works without
    // a name. The number is held within 1 to 10: "00" gives 1 and "12" gives 10.
    const std::pair<const char*, int> cases[] = {
        {"03_Dough_Ball", 3}, {"12_Giant", 10}, {"00_Nothing", 1}, {"01_Flour_Pinch", 1}, {"10_Top", 10},
        {"1_Seed", 1},        {"7", 1},         {"", 1},           {"Ab_cd", 1},        {"09", 9},
        {"99_Max", 10},       {"0x", 1},
    };
    for (const auto& [name, tier] : cases) EXPECT_EQ(OrderRewards::TierFromAssetName(name), tier) << name;
}

TEST(CustomerModel, CleanAndTruncatedNames) {
    struct Case {
        const char* name;
        const char* clean;
    } cases[] = {
        {"  Tobbo!!  the   Great-One.  ", "Tobbo the Great-One."},
        {"Ana  Bel", "Ana Bel"},
        {"x", "Morble #42"},
        {"!!", "Morble #42"},
        {"", "Morble #42"},
        {"<color=red>Evil</color>", "colorredEvilcolor"},
        {"Ñandú_Rey", "Ñandú_Rey"},
    };
    // Disallowed characters go, runs of spaces shrink to one and the ends are trimmed. A result as
    // short as "x", or empty, is replaced by a name made from the id.
    for (const auto& c : cases) EXPECT_EQ(CustomerModel(42, c.name, "", "", "").CleanName(), c.clean) << c.name;
    // Thirteen characters become eleven plus the ellipsis, twelve in all; a name of exactly twelve
    // stays whole.
    EXPECT_EQ(CustomerModel(1, "Abcdefghijklm", "", "", "").TruncatedName(), "Abcdefghijk\u2026");
    EXPECT_EQ(CustomerModel(1, "Abcdefghijkl", "", "", "").TruncatedName(), "Abcdefghijkl");
    // Length is counted in characters, not UTF-8 bytes, since each of these letters takes two
    // bytes.
    EXPECT_EQ(CustomerModel(1, "Ñññññññññññññ", "", "", "").TruncatedName(), "Ñññññññññññ\u2026");
}

TEST(CustomerModel, BackendTextIsMadeInertForRichTextLabels) {
    // Only the angle brackets are swapped for similar-looking quotation marks; the slash and the
    // letters stay readable.
    EXPECT_EQ(Drevikon::Orders::EscapeRichText("<b>Beast</b>"), "\u2039b\u203ABeast\u2039/b\u203A");
    EXPECT_EQ(Drevikon::Orders::EscapeRichText("Plant"), "Plant");
}

}  // namespace
