/*
 * Covers a set of independent helpers: save file names, time text, arithmetic on a bound number,
 * shuffling, curve copies and two UI layout helpers. Time formatting and arithmetic are
 * table-driven, with one test run per row. The shuffle tests reseed the global random generator to
 * make its draws repeatable. The UI tests build small object trees and run the scene's update
 * steps by hand before they read a changed size.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/helpers/CurvesHelper.h"
#include "core/helpers/ListExtensions.h"
#include "core/helpers/NumericExtensions.h"
#include "core/helpers/RectTransformExtensions.h"
#include "core/helpers/ResponsiveGridLayout.h"
#include "core/helpers/SavesHelper.h"
#include "core/helpers/TimeExtensions.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/layout/GridLayoutGroup.h"
#include "tests/support/ParamNames.h"
#include "tests/support/Globals.h"

using namespace Blendora::Core::Helpers;
using Blendora::Core::Configs::Types::ConsumableOperationType;
using Blendora::Core::Saves::SavableAttribute;
using Blendora::Core::Saves::SavesHelper;
using Blendora::Core::Utils::Bindable;

namespace {

struct UserRecord {
    // Supplies the file name and extension at compile time. PlainRecord lacks this member and
    // still compiles with the helper.
    static constexpr SavableAttribute Savable{"user", "dat"};
};
struct PlainRecord {};

}  // namespace

TEST(SavesHelper, FileNamesComeFromTheRecordsOwnAttribute) {
    EXPECT_EQ(SavesHelper::GetFileNameWithExtension<UserRecord>(), "user.dat");
    EXPECT_EQ(SavesHelper::GetFileName<UserRecord>(), "user");
    EXPECT_EQ(SavesHelper::GetExtension<UserRecord>(), "dat");
    // Without the attribute the joining dot is left out as well, so the result is empty and not
    // ".".
    EXPECT_EQ(SavesHelper::GetFileNameWithExtension<PlainRecord>(), "");
    EXPECT_EQ(SavesHelper::GetFileName<PlainRecord>(), "");
}

TEST(TimeExtensions, FromUnixTimeMilliseconds) {
    EXPECT_EQ(TimeExtensions::FromUnixTimeMilliseconds(0), TimeExtensions::UnixEpoch);
    EXPECT_EQ(TimeExtensions::FromUnixTimeMilliseconds(1'700'000'000'123).time_since_epoch().count(), 1'700'000'000'123);
    // Far beyond a nanosecond clock's range: still exact.
    EXPECT_EQ(TimeExtensions::FromUnixTimeMilliseconds(INT64_MAX).time_since_epoch().count(), INT64_MAX);
}

struct ClockCase {
    double seconds;
    const char* text;
};
// GoogleTest finds this overload through the argument's namespace and uses it to print the row
// when a test fails.
void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.seconds << " s -> '" << c.text << "'"; }

class FormatTimeClock : public ::testing::TestWithParam<ClockCase> {};

TEST_P(FormatTimeClock, Text) { EXPECT_EQ(TimeExtensions::FormatTimeClock(GetParam().seconds), GetParam().text); }

// The rows behave as if seconds were rounded to milliseconds and then cut: 59.9994 stays at 59,
// while 59.9995 becomes 60.000 and reads 01:00. Whole days are dropped, so 90061, which is 86400 +
// 3661, shows 01:01:01 and 86400 shows 00:00. Hours appear when they are not zero, the sign is
// ignored, and NaN or infinity gives 00:00.
INSTANTIATE_TEST_SUITE_P(Table, FormatTimeClock,
                         ::testing::Values(ClockCase{0.0, "00:00"}, ClockCase{59, "00:59"},
                                           ClockCase{59.9994, "00:59"}, ClockCase{59.9995, "01:00"},
                                           ClockCase{3599, "59:59"}, ClockCase{3600, "01:00:00"},
                                           ClockCase{3661, "01:01:01"}, ClockCase{90061, "01:01:01"},
                                           ClockCase{86400, "00:00"}, ClockCase{-75, "01:15"},
                                           ClockCase{static_cast<double>(1.5f), "00:01"},
                                           ClockCase{std::numeric_limits<double>::quiet_NaN(), "00:00"},
                                           ClockCase{std::numeric_limits<double>::infinity(), "00:00"}),
                         testing_support::PrintedParamName());

struct CompactCase {
    long long seconds;
    const char* text;
};
void PrintTo(const CompactCase& c, std::ostream* os) { *os << c.seconds << " s -> '" << c.text << "'"; }

class FormatTimeCompact : public ::testing::TestWithParam<CompactCase> {};

TEST_P(FormatTimeCompact, Text) { EXPECT_EQ(TimeExtensions::FormatTimeCompact(GetParam().seconds), GetParam().text); }

// Units that are zero are skipped, so 3605 reads 1h5s. Days are dropped here too: 90061 leaves
// 3661, or 1h1m1s, and 86400 leaves an empty text. A negative value is also empty, unlike in the
// clock form, which ignores the sign.
INSTANTIATE_TEST_SUITE_P(Table, FormatTimeCompact,
                         ::testing::Values(CompactCase{0, ""}, CompactCase{5, "5s"}, CompactCase{60, "1m"},
                                           CompactCase{3600, "1h"}, CompactCase{3725, "1h2m5s"},
                                           CompactCase{3605, "1h5s"}, CompactCase{90061, "1h1m1s"},
                                           CompactCase{86400, ""}, CompactCase{-30, ""}),
                         testing_support::PrintedParamName());

struct OperationCase {
    // Becomes part of the test's name, so it must be unique in the table and hold no spaces or
    // punctuation.
    const char* name;
    int current;
    ConsumableOperationType op;
    int value;
    int expected;
};

class ApplyOperation : public ::testing::TestWithParam<OperationCase> {};

TEST_P(ApplyOperation, Result) {
    const OperationCase& c = GetParam();
    Bindable<int> target(c.current);
    NumericExtensions::ApplyOperation(target, c.op, c.value, false);
    EXPECT_EQ(target.Value(), c.expected);
}

// Overflow wraps in 32 bits: 65536 * 65536 is 2^32, which leaves 0. Division cuts toward zero, and
// dividing by 0 gives 0. INT_MIN / -1 doesn't fit an int and is undefined in plain C++, so the
// helper must handle it apart. Subtraction wraps first and then stops at 0: 5 - 7 gives 0, but
// INT_MIN - 1 wraps to INT_MAX and is kept. An unknown operation leaves the value as it was.
INSTANTIATE_TEST_SUITE_P(
    Table, ApplyOperation,
    ::testing::Values(OperationCase{"Multiply", 6, ConsumableOperationType::Multiply, 7, 42},
                      OperationCase{"MultiplyWraps", 65536, ConsumableOperationType::Multiply, 65536, 0},
                      OperationCase{"MultiplyWrapsNegative", INT_MAX, ConsumableOperationType::Multiply, 2, -2},
                      OperationCase{"Divide", 7, ConsumableOperationType::Divide, 2, 3},
                      OperationCase{"DivideTruncatesTowardZero", -7, ConsumableOperationType::Divide, 2, -3},
                      OperationCase{"DivideByZero", 5, ConsumableOperationType::Divide, 0, 0},
                      OperationCase{"DivideMinByMinusOne", INT_MIN, ConsumableOperationType::Divide, -1, INT_MIN},
                      OperationCase{"DivideByMinusOne", 5, ConsumableOperationType::Divide, -1, -5},
                      OperationCase{"Add", 5, ConsumableOperationType::Add, 3, 8},
                      OperationCase{"AddWraps", INT_MAX, ConsumableOperationType::Add, 1, INT_MIN},
                      OperationCase{"Subtract", 7, ConsumableOperationType::Subtract, 5, 2},
                      OperationCase{"SubtractBelowZero", 5, ConsumableOperationType::Subtract, 7, 0},
                      OperationCase{"SubtractWrapsToZero", INT_MIN, ConsumableOperationType::Subtract, 1, INT_MAX},
                      OperationCase{"UnknownOperation", 5, static_cast<ConsumableOperationType>(9), 3, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NumericExtensions, HeldOperationRaisesOnRelease) {
    Bindable<int> target(10);
    std::vector<int> seen;
    target.Subscribe([&](const int& v) { seen.push_back(v); });
    // With true as the last argument the value changes at once, but subscribers hear nothing until
    // Release, which reports the new value once.
    NumericExtensions::ApplyOperation(target, ConsumableOperationType::Add, 5, true);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(target.Value(), 15);
    target.Release();
    EXPECT_EQ(seen, (std::vector<int>{15}));
}

TEST(ListExtensions, ShuffleOfZeroOrOneItemDrawsNothing) {
    engine::Random::seedForTests(42);
    // The first draw after this seed serves as the reference. If Shuffle took a number from the
    // generator, the draw that follows it below would no longer match.
    int expected = engine::Random::range(0, 1'000'000);
    for (int size : {0, 1}) {
        engine::Random::seedForTests(42);
        std::vector<int> list(static_cast<size_t>(size), 7);
        ListExtensions::Shuffle(list);
        EXPECT_EQ(list, std::vector<int>(static_cast<size_t>(size), 7));
        EXPECT_EQ(engine::Random::range(0, 1'000'000), expected) << "size " << size;
    }
}

TEST(ListExtensions, GeneratedArrayIsAPermutation) {
    engine::Random::seedForTests(7);
    std::vector<int> values = ListExtensions::GenerateShuffledArray(50);
    // Once sorted, the values must be exactly 0 to 49, which rules out lost and repeated entries.
    std::vector<int> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 50; ++i) EXPECT_EQ(sorted[static_cast<size_t>(i)], i);
    EXPECT_NE(values, sorted);  // 50! orders: a fixed seed that left it sorted would mean no shuffle
    EXPECT_TRUE(ListExtensions::GenerateShuffledArray(0).empty());
    EXPECT_TRUE(ListExtensions::GenerateShuffledArray(-3).empty());
}

TEST(CurvesHelper, CopiesShiftValuesAndLastValueGoesToTheLastKeyOnly) {
    // The first key has two different tangents, so a copy that dropped or swapped them would be
    // noticed.
    engine::AnimationCurve source({engine::Keyframe{0.f, 1.f, 0.5f, 0.25f}, engine::Keyframe{1.f, 2.f}});
    engine::AnimationCurve shifted = CurvesHelper::CopyCurveFrom(source, 10.f);
    ASSERT_EQ(shifted.length(), 2u);
    EXPECT_FLOAT_EQ(shifted.keys()[0].value, 11.f);
    EXPECT_FLOAT_EQ(shifted.keys()[0].inTangent, 0.5f);
    EXPECT_FLOAT_EQ(shifted.keys()[0].outTangent, 0.25f);
    EXPECT_FLOAT_EQ(shifted.keys()[1].value, 12.f);
    // The source keeps its value, so the shift was applied to a copy.
    EXPECT_FLOAT_EQ(source.keys()[0].value, 1.f);

    engine::AnimationCurve ended = CurvesHelper::CopyCurveFrom(source, 10.f, 100.f);
    EXPECT_FLOAT_EQ(ended.keys()[0].value, 11.f);
    // The last key takes the third argument in place of the second: 2 + 100, not 2 + 10 or 2 +
    // 110.
    EXPECT_FLOAT_EQ(ended.keys()[1].value, 102.f);

    // A lone key is also the last one, so it gets 1 + 100. A curve without keys has no last key to
    // change and stays empty.
    engine::AnimationCurve one({engine::Keyframe{0.f, 1.f}});
    EXPECT_FLOAT_EQ(CurvesHelper::CopyCurveFrom(one, 10.f, 100.f).keys()[0].value, 101.f);
    EXPECT_EQ(CurvesHelper::CopyCurveFrom(engine::AnimationCurve(), 1.f, 2.f).length(), 0u);
}

class UiHelpersTest : public testing_support::FreshGlobals {};

TEST_F(UiHelpersTest, StretchFillsTheParent) {
    auto& parent = engine::GameObject::create("Parent");
    parent.add<engine::ui::RectTransform>().setSizeDelta({300.f, 200.f});
    auto& child = engine::GameObject::create("Child", &parent);
    auto& rect = child.add<engine::ui::RectTransform>();
    // Starts with an offset and a fixed size, both of which Stretch has to cancel.
    rect.setAnchoredPosition({5.f, 5.f}).setSizeDelta({10.f, 10.f});
    RectTransformExtensions::Stretch(rect);
    EXPECT_EQ(rect.anchorMin(), glm::vec2(0.f, 0.f));
    EXPECT_EQ(rect.anchorMax(), glm::vec2(1.f, 1.f));
    EXPECT_EQ(rect.offsetMin(), glm::vec2(0.f, 0.f));
    EXPECT_EQ(rect.offsetMax(), glm::vec2(0.f, 0.f));
    EXPECT_FLOAT_EQ(rect.width(), 300.f);
}

TEST_F(UiHelpersTest, GridCellsAreSquareAndFitTheParentWidth) {
    // Paddings of 20 + 20 and three gaps of 10 leave 930 of the 1000, and a quarter of that is
    // 232.5.
    EXPECT_FLOAT_EQ(ResponsiveGridLayout::CellSide(1000.f, 4, 20.f, 20.f, 10.f), 232.5f);
    EXPECT_FLOAT_EQ(ResponsiveGridLayout::CellSide(100.f, 0, 0.f, 0.f, 10.f), 100.f);  // at least one column

    auto& parent = engine::GameObject::create("Parent");
    auto& parentRect = parent.add<engine::ui::RectTransform>();
    parentRect.setSizeDelta({1000.f, 500.f});
    auto& gridObject = engine::GameObject::create("Grid", &parent);
    gridObject.add<engine::ui::RectTransform>().stretch();
    auto& grid = gridObject.add<engine::ui::GridLayoutGroup>();
    grid.setConstraint(engine::ui::GridLayoutGroup::Constraint::FixedColumnCount, 4);
    grid.setSpacing({10.f, 10.f});
    grid.setPadding(engine::ui::Padding(20.f, 20.f, 0.f, 0.f));
    // Added after the grid and its settings, because the cells are sized as soon as the component
    // is added, before a frame has run.
    auto& responsive = gridObject.add<ResponsiveGridLayout>();
    EXPECT_TRUE(responsive.Initialized());
    EXPECT_FLOAT_EQ(grid.cellSize().x, 232.5f);
    EXPECT_FLOAT_EQ(grid.cellSize().y, 232.5f);

    parentRect.setSizeDelta({500.f, 500.f});  // the stretched grid follows: its size changed
    engine::SceneManager::update();
    engine::SceneManager::lateUpdate();
    // 500 less 40 of padding and 30 of gaps is 430, which makes 107.5 for each of the four
    // columns.
    EXPECT_FLOAT_EQ(grid.cellSize().x, (500.f - 40.f - 30.f) / 4.f);
}

TEST_F(UiHelpersTest, GridHelperFollowsANewParentAndOutlivesItsGrid) {
    auto& first = engine::GameObject::create("First");
    first.add<engine::ui::RectTransform>().setSizeDelta({1000.f, 500.f});
    auto& second = engine::GameObject::create("Second");
    second.add<engine::ui::RectTransform>().setSizeDelta({440.f, 500.f});
    auto& gridObject = engine::GameObject::create("Grid", &first);
    gridObject.add<engine::ui::RectTransform>().stretch();
    auto& grid = gridObject.add<engine::ui::GridLayoutGroup>();
    grid.setConstraint(engine::ui::GridLayoutGroup::Constraint::FixedColumnCount, 4);
    auto& responsive = gridObject.add<ResponsiveGridLayout>();
    EXPECT_FLOAT_EQ(grid.cellSize().x, 250.f);

    // The grid moves out before First is destroyed. From here the helper has to measure Second,
    // where 440 / 4 is 110, and leave the rectangle it began with alone.
    gridObject.setParent(&second);
    first.destroy();
    engine::SceneManager::flushDestroyed();
    engine::SceneManager::update();
    engine::SceneManager::lateUpdate();
    EXPECT_FLOAT_EQ(grid.cellSize().x, 110.f) << "the new parent's width";

    // Destroys the grid component while its object and the helper on it stay.
    grid.destroy();
    engine::SceneManager::flushDestroyed();
    second.get<engine::ui::RectTransform>()->setSizeDelta({200.f, 500.f});
    engine::SceneManager::lateUpdate();  // no grid left to size: nothing happens
    // A direct call must cope with the lost grid as well. Initialized stays true because it tells
    // that set-up succeeded, not that a grid is still there.
    responsive.Adjust();
    EXPECT_TRUE(responsive.Initialized());
}

TEST_F(UiHelpersTest, GridHelperWithoutAGridLogsAndStaysIdle) {
    // Has to exist before the helper is added, since the error is logged during that call.
    engine::LogCapture log;
    auto& parent = engine::GameObject::create("Parent");
    parent.add<engine::ui::RectTransform>();
    auto& lone = engine::GameObject::create("Lone", &parent).add<ResponsiveGridLayout>();
    EXPECT_FALSE(lone.Initialized());
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "[ResponsiveGridLayout] "));
}
