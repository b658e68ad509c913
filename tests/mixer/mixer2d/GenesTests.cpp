// The 2D gene tables and decoding.
#include <gtest/gtest.h>

#include "mixer/mixer2d/genes/MorbleGenesStuff.h"
#include "mixer/mixer2d/genes/MorbleGenesStuffExtensions.h"

using namespace Halvane::MorbleMixer;
namespace Ext = Halvane::MorbleMixer::MorbleGenesStuffExtensions;

namespace {

// Row order and gaps matter, because the tests below name rows by index and rely on misses. A
// value of -1 matches any number, so the mystic row stands first and the plain row last among the
// skin 0 bodies. The empty strings and the lists of unequal length are there for the fallback
// cases.
const char* kTables = R"({"version": 3, "items": {
  "colors": [
    {"class": "bird", "skin": 0, "color_value": 5, "primary1": "ff0000", "partColorShift": "1000001"},
    {"class": "any", "skin": 0, "color_value": -1, "primary1": "00ff00", "partColorShift": "0000010"},
    {"class": "Bird", "skin": 7, "color_value": -1}
  ],
  "bodies": [
    {"skin": 0, "bodyValue": -1, "mysticValue": 1, "bodyName": "body-mystic"},
    {"skin": 0, "bodyValue": 3, "mysticValue": 0, "bodyName": "body-three"},
    {"skin": 0, "bodyValue": -1, "mysticValue": 0, "bodyName": "body-plain"}
  ],
  "parts": [
    {"class": "beast", "partType": "ears", "partValue": 0, "skins": ["ear-a", "ear-a-1"], "skinsLv2": ["ear-a-lv", "", "ear-a-lv2"]},
    {"class": "beast", "partType": "tail", "partValue": 0, "skins": ["tail-a", "", "", ""], "skinsLv2": ["tail-lv", "", "", ""]},
    {"class": "mech", "partType": "eyes", "partValue": 9, "skins": ["eyes-m"]}
  ]}})";

MorbleGenesStuff loaded() {
    MorbleGenesStuff stuff;
    stuff.Load(kTables);
    return stuff;
}

// A gene number with the fields at the given bit offsets (from the top) set.
GeneNumber withField(int offset, int width, int value) {
    // Bit 511 is the top of the number, so the field's highest bit lands on 511 - offset and its
    // lowest on 511 - offset - (width - 1). With offset 0, width 5 and value 16 (10000b), k = 4
    // sets bit 511 and bits 510 to 507 stay zero.
    GeneNumber genes;
    for (int k = 0; k < width; ++k) genes.setBit(511 - offset - (width - 1 - k), (value >> k) & 1);
    return genes;
}

}  // namespace

TEST(Genes2D, AllZeroDecodesToABeastWithDefaults) {
    const MorbleGenesStuff stuff = loaded();
    const MorbleBodyStructure s = stuff.GetMorbleBodyStructure512(GeneNumber{});
    EXPECT_EQ(s.characterClass, CharacterClass::beast);
    EXPECT_EQ(s.body, (std::vector<int>{0, 0, 0}));
    ASSERT_EQ(s.parts.size(), 6u);
    for (const auto& [type, part] : s.parts) {
        EXPECT_EQ(part.stageCap, 2);
        ASSERT_EQ(part.groups.size(), 3u);
        EXPECT_EQ(part.groups[0].characterClass, CharacterClass::beast);
    }
    const MorbleCombo combo = stuff.GetAdultCombo(s);
    EXPECT_EQ(combo.at("body-class"), "beast");
    // The mystic row is passed over because no part has skin 1, and body-three because the body
    // value is 0. That leaves the row whose value is -1.
    EXPECT_EQ(combo.at("body"), "body-plain");
    EXPECT_EQ(combo.at("ears"), "ear-a");
    EXPECT_EQ(combo.at("ear"), combo.at("ears"));
    // The key is present with an empty value; at() would throw if the combo left it out.
    EXPECT_EQ(combo.at("eyes"), "");  // no beast eyes 0 in the table
}

TEST(Genes2D, ClassNumbers) {
    const struct {
        // The class is the top five bits, 0 to 31. Numbers with no class, whether in a gap (6),
        // just past dusk (19) or at the top of the range (31), decode to none instead of throwing.
        int value;
        CharacterClass expected;
    } cases[] = {{16, CharacterClass::mech}, {6, CharacterClass::none}, {19, CharacterClass::none}, {5, CharacterClass::reptile},
                 {18, CharacterClass::dusk}, {31, CharacterClass::none}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Ext::GetMorbleBodyStructure512(withField(0, 5, c.value)).characterClass, c.expected);
    }
    // An unknown class still yields a combo, so callers get the text "none" and no exception.
    EXPECT_EQ(loaded().GetAdultCombo(Ext::GetMorbleBodyStructure512(withField(0, 5, 6))).at("body-class"), "none");
}

TEST(Genes2D, HexTextReadsItsPlainBits) {
    // 128 hexadecimal digits are exactly 512 bits, so the leading 8 (1000b) sets bit 511 alone.
    const std::string high = "8" + std::string(127, '0');
    EXPECT_EQ(Ext::GetMorbleBodyStructure512(GeneNumber::fromHex(high)).characterClass, CharacterClass::mech);  // 10000b = 16
    EXPECT_EQ(GeneNumber::fromHex(" 8" + std::string(127, '0') + " "), GeneNumber::fromHex(high));
    EXPECT_EQ(GeneNumber::fromHex("0X12"), GeneNumber{});  // not hexadecimal: zero
    // A longer number keeps its low 512 bits.
    EXPECT_EQ(GeneNumber::fromHex("f" + high), GeneNumber::fromHex(high));
    // The first primary colour is six bits wide at offset 92, and 45 (101101b) would show a
    // reversed or shifted read.
    const auto s = Ext::GetMorbleBodyStructure512(withField(92, 6, 45));
    EXPECT_EQ(s.primaryColors[0], 45);
    // The eyes' block starts at bit 128 and its skin is nine bits wide, 16 bits in. 300 does not
    // fit in eight bits, so the ninth must be read too.
    const auto part = Ext::GetMorbleBodyStructure512(withField(128 + 16, 9, 300));
    EXPECT_EQ(part.parts.at(MorblePartType::eyes).skin, 300);
}

TEST(Genes2D, MysticNeedsBodySkinZeroAndAPartSkinOne) {
    const MorbleGenesStuff stuff = loaded();
    MorbleBodyStructure s = stuff.GetMorbleBodyStructure512(GeneNumber{});
    // One part with skin 1 is enough, as long as the body skin is 0.
    s.parts[MorblePartType::tail].skin = 1;
    EXPECT_EQ(stuff.GetAdultCombo(s).at("body"), "body-mystic");
    s.bodySkin = 2;
    for (auto& [type, part] : s.parts) part.skin = 1;
    EXPECT_EQ(stuff.GetAdultCombo(s).at("body"), "body-mystic");  // no skin-2 body: the first
    s.bodySkin = 0;
    for (auto& [type, part] : s.parts) part.skin = 0;
    // The part skins are back at 0, so the body is no longer mystic. Value 3 then matches
    // body-three, which stands before the plain row that would also match.
    s.body = {3, 0, 0};
    EXPECT_EQ(stuff.GetAdultCombo(s).at("body"), "body-three");
}

TEST(Genes2D, PartSampleByStageAndSkin) {
    const MorbleGenesStuff stuff = loaded();
    MorblePartStructure part;
    // Only the first group is filled in: it names the class and part value that select the row,
    // here beast and 0.
    part.groups = {{CharacterClass::beast, 0}, {}, {}};
    // Stage 1 reads skinsLv2 and the other stages tried here read skins, with the skin as index.
    // An empty or out-of-range entry falls back to the first one: tail at stage 1 with skin 3
    // finds "" and gives tail-lv, and skin -5 gives ear-a.
    const struct {
        const char* type;
        int stage, skin;
        const char* expected;
    } cases[] = {{"tail", 1, 3, "tail-lv"}, {"tail", 1, 9, "tail-lv"}, {"tail", 2, 0, "tail-a"}, {"ears", 0, 1, "ear-a-1"},
                 {"ears", 7, 1, "ear-a-1"}, {"ears", 1, 2, "ear-a-lv2"}, {"ears", 0, -5, "ear-a"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.stage) + " " + std::to_string(c.skin));
        EXPECT_EQ(stuff.GetPartSampleCustom(c.type, &part, c.stage, c.skin).value_or("<absent>"), c.expected);
    }
    // The table's one eyes row is for mech with value 9, so a beast finds no value at all, as does
    // a null part below.
    EXPECT_FALSE(stuff.GetPartSampleCustom("eyes", &part, 0, 0));
    EXPECT_FALSE(stuff.GetPartSampleCustom("ears", nullptr, 0, 0));
}

TEST(Genes2D, OverridePartSample) {
    const MorbleGenesStuff stuff = loaded();
    // The given name is looked up to find its row, list and index, and -1 keeps the stage or skin
    // it was found with. Thus ear-a-lv2 at stage 0 keeps index 2, which skins lacks. With fallback
    // the first entry of the list is taken, without it there is no value. A name not in the table
    // comes back as given.
    const struct {
        const char* name;
        int stage, skin;
        bool fallback;
        const char* expected;
    } cases[] = {{"ear-a", -1, -1, false, "ear-a"},      {"ear-a-lv2", 0, -1, true, "ear-a"},  // index 2 of skins is past it
                 {"ear-a", 1, 0, false, "ear-a-lv"},     {"ear-a-lv", 1, 1, false, "<absent>"},
                 {"ear-a-lv", 1, 1, true, "ear-a-lv"},   {"ear-a", 0, 40, true, "ear-a"},
                 {"ear-a", 0, 40, false, "<absent>"},    {"unknown", 0, 0, false, "unknown"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.stage) + " " + std::to_string(c.skin));
        EXPECT_EQ(stuff.OverridePartSample("ears", c.name, c.stage, c.skin, c.fallback).value_or("<absent>"), c.expected);
    }
}

TEST(Genes2D, ColourVariantsAndShifts) {
    const MorbleGenesStuff stuff = loaded();
    // The class argument is compared without regard to case, while class names in the table are
    // parsed exactly, so the "Bird" row keeps the default class.
    EXPECT_EQ(stuff.GetMorbleColorVariant(5, 0, "BIRD"), 0);
    EXPECT_EQ(stuff.GetMorbleColorVariant(4, 0, "bird"), 1);  // "any" matches every class
    EXPECT_EQ(stuff.GetMorbleColorVariant(4, 0, "mech"), 1);
    // A miss returns 0, which is also the index of a real row, so the caller cannot tell the two
    // apart.
    EXPECT_EQ(stuff.GetMorbleColorVariant(4, 9, "mech"), 0);  // none: 0
    EXPECT_EQ(stuff.vozeruDkinColors()[2].characterClass, CharacterClass::beast);  // "Bird" is no class name
    EXPECT_EQ(stuff.vozeruDkinColors()[0].primary1, 0xff0000);
    // The seven digits are read as a binary number, so "1000001" is 65. Indices outside the three
    // rows give 0.
    EXPECT_EQ(stuff.GetMorbleColorPartShift(0), 0b1000001);
    EXPECT_EQ(stuff.GetMorbleColorPartShift(-1), 0);
    EXPECT_EQ(stuff.GetMorbleColorPartShift(3), 0);
}

TEST(Genes2D, LoadingVersionsAndFailures) {
    MorbleGenesStuff wrong;
    // Another version is skipped without an exception, and loaded() is how the caller learns of
    // it.
    wrong.Load(R"({"version": 2, "items": {"colors": [], "bodies": [], "parts": []}})");
    EXPECT_FALSE(wrong.loaded());
    EXPECT_TRUE(wrong.vozeruDkinColors().empty());
    MorbleGenesStuff broken;
    EXPECT_THROW(broken.Load("[1, 2]"), std::runtime_error);
    EXPECT_THROW(broken.Load(R"({"version": 3})"), std::runtime_error);
    // The version may be text: "3" is accepted, and loading gets as far as the colour "zz" before
    // it throws.
    EXPECT_THROW(broken.Load(R"({"version": "3", "items": {"colors": [{"primary1": "zz"}],
        "bodies": [{"bodyName": "b"}], "parts": []}})"),
                 std::runtime_error);
    // The body and part tables read before the bad colour stay; the colours stay as they were.
    EXPECT_EQ(broken.bodySamples().size(), 1u);
    EXPECT_TRUE(broken.vozeruDkinColors().empty());
    // Lookups on tables never loaded find nothing and never throw.
    EXPECT_EQ(wrong.GetMorbleColorVariant(0, 0, "beast"), 0);
    EXPECT_EQ(Ext::GetBodySample(wrong, 0, 0, false), "");
}
