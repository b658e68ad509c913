/*
 * Tests the model record on its own: the name shown to players, the default values, the part
 * lookup and the conversion between enum values and text. Three of these have fallbacks that are
 * fixed here: an unusable name becomes "Morble #" plus the id, unknown enum text becomes the first
 * value, and an enum number without a name is written as digits. Two parameterized suites hold the
 * tables of known answers, and the last test sends each enum value through text and back.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "roster/model/MorbleModel.h"
#include "tests/support/ParamNames.h"

using namespace Drevikon::Vozerud::Model;

namespace {

struct CleanNameCase {
    const char* name;
    const char* expected;
};
void PrintTo(const CleanNameCase& c, std::ostream* os) { *os << "'" << c.name << "' -> '" << c.expected << "'"; }

class MorbleCleanName : public ::testing::TestWithParam<CleanNameCase> {};

TEST_P(MorbleCleanName, KeepsLettersDigitsAndJoinsBlanks) {
    MorbleModel m;
    // Feeds the fallback: a name with nothing left after cleaning must come out as "Morble #42".
    m.id = "42";
    m.name = GetParam().name;
    EXPECT_EQ(m.CleanName(), GetParam().expected);
}

// Unwanted marks go first, then runs of blanks become one space and the ends are trimmed: "a ! b"
// loses the mark, the two blanks left join, and "a b" remains. Hyphen, underscore and dot stay.
// Letters and digits beyond ASCII are kept, a no-break space counts as a blank, and bytes that are
// not valid UTF-8 are dropped. In new rows, split the literal after a \x escape if the next
// character is a hex digit, or the escape will swallow it.
INSTANTIATE_TEST_SUITE_P(
    KnownAnswers, MorbleCleanName,
    ::testing::Values(CleanNameCase{"  Tobbo!!  the,, Great ", "Tobbo the Great"},
                      CleanNameCase{"Tobbo", "Tobbo"},
                      CleanNameCase{"", "Morble #42"},
                      CleanNameCase{"   \t ", "Morble #42"},
                      CleanNameCase{"!!??,,", "Morble #42"},
                      CleanNameCase{" ! ", "Morble #42"},
                      CleanNameCase{"a ! b", "a b"},
                      CleanNameCase{"Sir-Tobbo_2.0 #7", "Sir-Tobbo_2.0 7"},
                      CleanNameCase{"Ni\xc3\xb1o \xc3\x89l\xc3\xa9onore", "Ni\xc3\xb1o \xc3\x89l\xc3\xa9onore"},
                      CleanNameCase{"\xe5\xb0\x8f\xe9\xbe\x8d\xe2\x98\x85", "\xe5\xb0\x8f\xe9\xbe\x8d"},  // CJK kept, star removed
                      CleanNameCase{"Tab\tand\nline", "Tab and line"},
                      CleanNameCase{"nbsp\xc2\xa0space", "nbsp space"},
                      CleanNameCase{"bad\xff\xfe bytes", "bad bytes"},
                      CleanNameCase{"\xd9\xa3 arabic digit", "\xd9\xa3 arabic digit"}),
                         testing_support::PrintedParamName());

TEST(MorbleModelRecord, ConstructionValues) {
    MorbleModel m;
    EXPECT_EQ(m.stage, 1);
    EXPECT_EQ(m.morbleClass, MorbleClassType::Beast);
    EXPECT_FALSE(m.isStarter);
    EXPECT_TRUE(m.parts.empty());
    EXPECT_TRUE(m.title.empty());
    MorblePartModel p;
    // A part starts at stage 0, while the model itself starts at 1.
    EXPECT_EQ(p.stage, 0);
    EXPECT_TRUE(p.specialType.empty());
}

TEST(MorbleModelRecord, GetPartGivesTheFirstOfItsType) {
    MorbleModel m;
    // Two tails, so the lookup has to settle on the earlier one in list order; a type that is not
    // there gives null.
    m.parts = {{"a", "first tail", MorblePartType::Tail}, {"b", "eyes", MorblePartType::Eyes},
               {"c", "second tail", MorblePartType::Tail}};
    ASSERT_NE(m.GetPart(MorblePartType::Tail), nullptr);
    EXPECT_EQ(m.GetPart(MorblePartType::Tail)->name, "first tail");
    EXPECT_EQ(m.GetPart(MorblePartType::Horn), nullptr);
}

// The same text goes through both parsers. A word known to one enum is unknown to the other, so
// most rows also test the fallback.
struct EnumTextCase {
    const char* text;
    MorbleClassType cls;
    MorblePartType part;
};
void PrintTo(const EnumTextCase& c, std::ostream* os) {
    *os << "'" << c.text << "' -> class " << static_cast<int>(c.cls) << ", part " << static_cast<int>(c.part);
}

class MorbleEnumText : public ::testing::TestWithParam<EnumTextCase> {};

TEST_P(MorbleEnumText, MatchesNamesIgnoringCaseElseTheFirstValue) {
    EXPECT_EQ(ParseMorbleClassType(GetParam().text), GetParam().cls);
    EXPECT_EQ(ParseMorblePartType(GetParam().text), GetParam().part);
}

// Only whole names match. "3" is not read as a number and " Bug" is not trimmed, so both end at
// the first value of each enum.
INSTANTIATE_TEST_SUITE_P(KnownAnswers, MorbleEnumText,
                         ::testing::Values(EnumTextCase{"", MorbleClassType::Beast, MorblePartType::Eyes},
                                           EnumTextCase{"aquatic", MorbleClassType::Aquatic, MorblePartType::Eyes},
                                           EnumTextCase{"DUSK", MorbleClassType::Dusk, MorblePartType::Eyes},
                                           EnumTextCase{"tail", MorbleClassType::Beast, MorblePartType::Tail},
                                           EnumTextCase{"Horn", MorbleClassType::Beast, MorblePartType::Horn},
                                           EnumTextCase{"Dragon", MorbleClassType::Beast, MorblePartType::Eyes},
                                           EnumTextCase{"3", MorbleClassType::Beast, MorblePartType::Eyes},
                                           EnumTextCase{" Bug", MorbleClassType::Beast, MorblePartType::Eyes}),
                         testing_support::PrintedParamName());

TEST(MorbleEnumNames, WrittenExactlyAsNamed) {
    EXPECT_EQ(ToString(MorbleClassType::Reptile), "Reptile");
    EXPECT_EQ(ToString(MorblePartType::Mouth), "Mouth");
    // 9 has no name, so its digits are written.
    EXPECT_EQ(ToString(static_cast<MorbleClassType>(9)), "9");
    // Needs the values to run from 0 to the count without gaps. A value whose name is not parsed
    // back would come out as 0 and fail for any i above 0.
    for (int i = 0; i < MorbleClassTypeCount; ++i)
        EXPECT_EQ(static_cast<int>(ParseMorbleClassType(ToString(static_cast<MorbleClassType>(i)))), i);
    for (int i = 0; i < MorblePartTypeCount; ++i)
        EXPECT_EQ(static_cast<int>(ParseMorblePartType(ToString(static_cast<MorblePartType>(i)))), i);
}

}  // namespace
