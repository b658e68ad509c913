// The rules every record reader shares, and the named options where records differ.
#include "core/utils/JsonMembers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace Blendora::Core::Utils;
using Json = nlohmann::ordered_json;

TEST(JsonMembers, IntegersByForm) {
    struct Case {
        const char* json;
        std::optional<std::int64_t> strict, wholeFloats, texts;  // what IntegersOnly, ...OrWholeFloats, ...FloatsOrTexts give
    };
    // Empty braces in a column mean that the read gives no value. Each row is parsed once and read
    // under all three rules, so a row shows where they part: 42.0 is refused by the first and read
    // as 42 by the other two.
    const Case cases[] = {
        {"42", 42, 42, 42},
        {"-2147483648", -2147483648LL, -2147483648LL, -2147483648LL},
        {"2147483647", 2147483647, 2147483647, 2147483647},
        {"2147483648", {}, {}, {}},  // one past the top of 32 bits
        {"-2147483649", {}, {}, {}},
        {"18446744073709551615", {}, {}, {}},
        {"42.0", {}, 42, 42},
        {"-2147483648.0", {}, -2147483648LL, -2147483648LL},
        {"2147483648.0", {}, {}, {}},
        {"42.5", {}, {}, {}},
        {"\"42\"", {}, {}, 42},
        {"\" 42\"", {}, {}, 42},  // as std::stoll reads it: leading blanks and a sign
        {"\"+42\"", {}, {}, 42},
        {"\"42 \"", {}, {}, {}},
        {"\"4x\"", {}, {}, {}},
        {"\"\"", {}, {}, {}},
        {"\"2147483648\"", {}, {}, {}},
        {"\"0000000000042\"", {}, {}, {}},  // longer than any 32-bit number's text
        {"true", {}, {}, {}},
        {"null", {}, {}, {}},
        {"[1]", {}, {}, {}},
        {"{}", {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const Json v = Json::parse(c.json);
        // Widens the 32-bit result to the table's type and keeps an empty result empty, so a
        // refused read can't pass for a number.
        const auto as64 = [](std::optional<std::int32_t> n) { return n ? std::optional<std::int64_t>(*n) : std::nullopt; };
        EXPECT_EQ(as64(JsonInteger<std::int32_t>(v, IntegersOnly)), c.strict);
        EXPECT_EQ(as64(JsonInteger<std::int32_t>(v, IntegersOrWholeFloats)), c.wholeFloats);
        EXPECT_EQ(as64(JsonInteger<std::int32_t>(v, IntegersFloatsOrTexts)), c.texts);
    }
}

TEST(JsonMembers, SixtyFourBitIntegersKeepTheirRange) {
    struct Case {
        const char* json;
        std::optional<std::int64_t> wholeFloats;
    };
    // A double holds -2^63 and 2^63 exactly but not INT64_MAX, so the bounds for whole floats are
    // uneven: the lower one is accepted and the upper one is refused.
    const Case cases[] = {
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", {}},
        {"-9223372036854775808.0", INT64_MIN},
        {"9223372036854775808.0", {}},  // 2^63 itself is out of range
        {"638000000000000000.0", 638000000000000000LL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(JsonInteger<std::int64_t>(Json::parse(c.json), IntegersOrWholeFloats), c.wholeFloats);
    }
}

TEST(JsonMembers, AbsentOrNullKeepsTheTargetAndTheWrongKindStopsTheRecord) {
    struct Case {
        const char* json;
        std::int32_t level;  // after reading "level" into 7
        bool ok;
        const char* why;
    };
    // The reason is the reader's prefix, the member's name and the kind expected, so "board." and
    // level give "board.level is not a 32-bit integer". Absent and null members are no error and
    // leave the reason empty.
    const Case cases[] = {
        {R"({"later":1})", 7, true, ""},
        {R"({"level":null,"later":1})", 7, true, ""},
        {R"({"level":3,"later":1})", 3, true, ""},
        {R"({"level":"3","later":1})", 7, false, "board.level is not a 32-bit integer"},
        {R"({"level":3.5,"later":1})", 7, false, "board.level is not a 32-bit integer"},
        {R"({"level":3,"name":4,"later":1})", 3, false, "board.name is not a text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const Json object = Json::parse(c.json);
        std::string why;
        JsonRecordReader r(object, "board.", why, SnapshotMembers);
        // Start values that differ from those in the rows, so a kept target can be told from one
        // that was read.
        std::int32_t level = 7;
        std::string name = "kept";
        r.int32("level", level);
        r.text("name", name);
        std::int32_t later = 0;
        r.int32("later", later);  // a stopped reader reads nothing more
        EXPECT_EQ(later, c.ok ? 1 : 0);
        // In the last row level is read before name fails, so it stays 3: a stop does not undo
        // earlier reads.
        EXPECT_EQ(level, c.level);
        EXPECT_EQ(r.ok(), c.ok);
        EXPECT_EQ(why, c.why);
    }
}

TEST(JsonMembers, RecordsNameHowTheyDiffer) {
    // Both numbers are written as texts, so a count or ticks other than 0 shows a rule that reads
    // integers out of texts.
    const Json object = Json::parse(R"({"count":"42","ticks":"42"})");
    struct Case {
        const char* name;
        JsonMemberRules rules;
        std::int32_t count;
        std::int64_t ticks;
    };
    const Case cases[] = {
        {"saved record", SavedRecordMembers, 0, 0},
        {"snapshot", SnapshotMembers, 0, 0},
        {"labour shift", LaborShiftMembers, 42, 0},  // counts as replies carry them, times as written
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string countWhy, ticksWhy;
        std::int32_t count = 0;
        std::int64_t ticks = 0;
        // Each member gets its own reader and reason. With one reader, a refused count could stop
        // it, and ticks would then go unread instead of being judged by its own rule.
        JsonRecordReader(object, "", countWhy, c.rules).int32("count", count);
        JsonRecordReader(object, "", ticksWhy, c.rules).int64("ticks", ticks);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(ticks, c.ticks);
        // Ticks are refused under all three rule sets, even for the labour shift, which reads 42
        // from the same text for count.
        EXPECT_EQ(ticksWhy, "ticks is not a 64-bit integer");
    }
}

TEST(JsonMembers, TextsByForm) {
    struct Case {
        const char* json;
        const char* strict;  // what a record of texts only reads ("kept" for the value it held)
        const char* plain;   // what a record of plain values reads
        bool strictFails;
    };
    // Null is where the two readings differ without an error: the strict one keeps the old text,
    // the plain one empties it. Numbers and booleans are written out by the plain one, with true
    // as "True".
    const Case cases[] = {
        {R"({"t":"a"})", "a", "a", false},      {R"({})", "kept", "kept", false},
        {R"({"t":null})", "kept", "", false},   {R"({"t":7})", "kept", "7", true},
        {R"({"t":-1.5})", "kept", "-1.5", true}, {R"({"t":true})", "kept", "True", true},
        {R"({"t":false})", "kept", "False", true}, {R"({"t":[]})", "kept", "kept", true},
        {R"({"t":{}})", "kept", "kept", true},
    };
    // With Fails, an array or object still stops the reader, since PlainValues has no text for
    // either.
    const JsonMemberRules plainRules{IntegersOnly, IntegersOnly, JsonTextForms::PlainValues, JsonWrongKind::Fails};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const Json object = Json::parse(c.json);
        std::string strictWhy, plainWhy, strict = "kept", plain = "kept";
        JsonRecordReader(object, "", strictWhy, SavedRecordMembers).text("t", strict);
        JsonRecordReader(object, "", plainWhy, plainRules).text("t", plain);
        EXPECT_EQ(strict, c.strict);
        EXPECT_EQ(plain, c.plain);
        EXPECT_EQ(strictWhy, c.strictFails ? "t is not a text" : "");
        // The plain reading fails just for the array and the object. Both conditions are needed:
        // the row with no member also keeps its value, but is no failure.
        EXPECT_EQ(plainWhy, std::string(c.plain) == "kept" && c.strictFails ? "t is not a text" : "");
    }
}

TEST(JsonMembers, WhereAWrongKindReadsAsAbsentTheTargetKeepsItsValueAndTheReaderGoesOn) {
    const Json object = Json::parse(R"({"n":"x","t":5,"b":1,"r":"1","l":[1,"a"],"o":[],"m":3,"after":9})");
    std::string why;
    JsonRecordReader r(object, "", why, CustomerMembers);
    std::int32_t n = 1, after = 0;
    std::optional<std::int64_t> m;
    std::string t = "kept";
    bool b = true;
    float real = 2.f;
    std::vector<std::int32_t> l{4};
    r.int32("n", n);
    r.text("t", t);
    r.boolean("b", b);
    r.real("r", real);
    // One bad element refuses the whole list: the 1 ahead of "a" must not reach the target, which
    // stays at 4.
    r.intList("l", l);
    // An array is not a record, so there is no nested reader to use; callers have to test for
    // null.
    EXPECT_EQ(r.record("o"), nullptr);
    // The optional starts empty, so the 3 found later can only come from this read, made after six
    // members of the wrong kind.
    r.int64("m", m);
    r.int32("after", after);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(n, 1);
    EXPECT_EQ(t, "kept");
    EXPECT_TRUE(b);
    EXPECT_EQ(real, 2.f);
    EXPECT_EQ(l, std::vector<std::int32_t>{4});
    EXPECT_EQ(m, 3);
    EXPECT_EQ(after, 9);
}

TEST(JsonMembers, RealsAreFiniteAndFitAFloat) {
    // 1e39 is a finite double but lies above the largest float, about 3.4e38, so it has to be
    // refused before narrowing could lose it.
    const char* refused[] = {R"({"x":1e39})", R"({"x":"1"})", R"({"x":true})"};
    for (const char* json : refused) {
        SCOPED_TRACE(json);
        std::string why;
        float x = 2.f;
        // The parsed value is a temporary that lasts to the end of this statement, so the reader
        // is made and used within it.
        JsonRecordReader(Json::parse(json), "", why, LaborShiftMembers).real("x", x);
        EXPECT_EQ(x, 2.f);
        EXPECT_EQ(why, "x is not a finite number");
    }
    std::string why;
    float x = 0.f;
    JsonRecordReader(Json::parse(R"({"x":1.5})"), "", why, LaborShiftMembers).real("x", x);
    // 1.5 has an exact float form, so plain equality is enough here.
    EXPECT_EQ(x, 1.5f);
    EXPECT_TRUE(why.empty());
}

}  // namespace
