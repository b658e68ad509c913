/*
 * Pins down GridPoint as a value type whose X is the row and Y the column, with its ordering,
 * equality, hash and JSON form. Ordering and hashing are also tried through std::map and
 * std::unordered_set, which rely on them to find and merge keys.
 */
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "core/field/GridPoint.h"
#include "core/field/SavedJson.h"

using Blendora::Core::FieldElements::GridPoint;
using Blendora::Core::FieldElements::SavedJson;

TEST(GridPoint, CreateTakesRowThenColumn) {
    const GridPoint p = GridPoint::Create(2, 3);
    EXPECT_EQ(p.X(), 2);
    EXPECT_EQ(p.Y(), 3);
    EXPECT_EQ(p.ToString(), "(Row: 2, Column: 3)");
    EXPECT_EQ(SavedJson::Dump(p.ToJson()), R"({"X":2,"Y":3})");
    EXPECT_EQ(p.Copy(), p);
}

TEST(GridPoint, OrdersByRowThenColumn) {
    EXPECT_LT(GridPoint(1, 5), GridPoint(2, 0));
    EXPECT_LT(GridPoint(2, 0), GridPoint(2, 1));
    EXPECT_EQ(GridPoint(1, 5).CompareTo(GridPoint(2, 0)), -1);
    EXPECT_EQ(GridPoint(2, 1).CompareTo(GridPoint(2, 0)), 1);
    EXPECT_EQ(GridPoint(2, 1).CompareTo(GridPoint(2, 1)), 0);

    // The values are numbered by expected key order but inserted out of order, so reading 1, 2, 3
    // proves that the row decides before the column.
    std::map<GridPoint, int> board{{GridPoint(2, 1), 3}, {GridPoint(1, 5), 1}, {GridPoint(2, 0), 2}};
    std::vector<int> order;
    for (const auto& [point, value] : board) order.push_back(value);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(GridPoint, EqualityNeedsBothParts) {
    EXPECT_EQ(GridPoint(3, 4), GridPoint(3, 4));
    EXPECT_NE(GridPoint(3, 4), GridPoint(4, 3));
    EXPECT_NE(GridPoint(3, 4), GridPoint(3, 5));
    EXPECT_EQ(GridPoint::Default, GridPoint(-1, -1));
    // The default (-1, -1) must differ from each cell of a 9 by 7 board, so it can mark "no
    // position".
    for (int row = 0; row < 9; ++row)
        for (int column = 0; column < 7; ++column) EXPECT_NE(GridPoint::Default, GridPoint(row, column));
}

TEST(GridPoint, HashWrapsIn32Bits) {
    // The row is weighted by 397 and the column is not, so swapped coordinates such as these two
    // hash differently.
    EXPECT_EQ(GridPoint(1, 0).GetHashCode(), 397);
    EXPECT_EQ(GridPoint(0, 1).GetHashCode(), 1);
    // 0x7fffffff * 397 overflows a signed int; the hash must wrap instead.
    EXPECT_EQ(GridPoint(2147483647, 0).GetHashCode(),
              static_cast<std::int32_t>(static_cast<std::uint32_t>(2147483647) * 397u));
    // The equal points merge into one entry and the swapped one stays separate, leaving two.
    std::unordered_set<GridPoint> cells{GridPoint(1, 2), GridPoint(1, 2), GridPoint(2, 1)};
    EXPECT_EQ(cells.size(), 2u);
}

TEST(GridPoint, ReadsJsonWithMissingMembersAsZero) {
    struct Case {
        const char* json;
        std::optional<GridPoint> expected;
    };
    // Member order and extra keys don't matter, and a missing member is 0. Text, a fraction, an
    // array, or 2147483648, one above the 32-bit maximum, gives no point at all instead of a
    // converted one.
    const Case cases[] = {
        {R"({"X":2,"Y":3})", GridPoint(2, 3)},
        {R"({"Y":3,"X":2,"Z":9})", GridPoint(2, 3)},
        {R"({"Y":3})", GridPoint(0, 3)},
        {R"({})", GridPoint(0, 0)},
        {R"({"X":"2","Y":3})", std::nullopt},
        {R"({"X":2147483648,"Y":0})", std::nullopt},
        {R"({"X":1.5,"Y":0})", std::nullopt},
        {R"([2,3])", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(GridPoint::FromJson(SavedJson::Json::parse(c.json)), c.expected);
    }
}
