/*
 * Checks that 512-bit gene text decodes into a body, a colour variant and six parts, and that a
 * descriptor encodes back to text. Tests that need particular fields set them in GeneBits, render
 * them as hex and compare what FromGenes returns with literal values. The encoding tests run the
 * other way, through ToGenes and a second decode. They mainly compare descriptors instead of text,
 * because a descriptor doesn't keep every gene bit.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <random>
#include <string>

#include "mixer/genes/MorbleDescriptor.h"

using namespace Halvane::MorbleMixer3D;

namespace {

// Builds gene text field by field, independently of the codec under test.
class GeneBits {
public:
    // Writes `value` into `width` bits starting at bit `offset` (0 = most significant).
    GeneBits& set(int offset, int width, uint32_t value) {
        // Walks the field from its top bit down; bits of the value above the width are dropped.
        // For bodyClass(4) the five bits are 00100, so bit 2 is set: nibble 0, shift 1, which
        // makes the first hex digit 2.
        for (int i = 0; i < width; ++i) {
            const int bit = offset + i;
            const bool on = (value >> (width - 1 - i)) & 1u;
            const int nibble = bit / 4, shift = 3 - bit % 4;
            // The old bit is cleared before the new one goes in, so a later call replaces a field
            // written earlier. RandomGenesRoundTrip needs this to overwrite random class bits.
            _nibbles[static_cast<size_t>(nibble)] = static_cast<uint8_t>(
                (_nibbles[static_cast<size_t>(nibble)] & ~(1u << shift)) | (on ? (1u << shift) : 0u));
        }
        return *this;
    }
    GeneBits& bodyClass(uint32_t v) { return set(0, 5, v); }
    GeneBits& bodySkin(uint32_t v) { return set(56, 9, v); }
    GeneBits& bodyDetail(uint32_t v) { return set(65, 9, v); }
    GeneBits& primaryColor(uint32_t v) { return set(92, 6, v); }
    GeneBits& part(int block, uint32_t stage, uint32_t skin, uint32_t classNumber, uint32_t variant) {
        // The first 128 bits describe the body; after them each part has a block of 64 bits. Block
        // 5 starts at bit 448, which is hex digit 112 of 128.
        const int base = 128 + 64 * block;
        return set(base + 12, 3, stage).set(base + 16, 9, skin).set(base + 25, 5, classNumber).set(base + 30, 8, variant);
    }
    std::string hex() const {
        std::string text = "0x";
        for (uint8_t n : _nibbles) text += "0123456789abcdef"[n];
        return text;
    }

private:
    std::array<uint8_t, 128> _nibbles{};
};

const MorbleDescriptor& zeroDescriptor() {
    static const MorbleDescriptor d = [] {
        MorbleDescriptor z;
        // The last value is the decoded stage, one more than the stored bits, so zero bits give
        // stage 1. Class number 0 is named Beast.
        for (MorblePartType t : MorbleDescriptor::GenesMorblePartTypes) z.parts.push_back({t, 0, "Beast", 0, 1});
        return z;
    }();
    return d;
}

}  // namespace

TEST(MorbleDescriptor, FrostyKnownAnswerDecodesAndEncodesBack) {
    // Sixteen zeros cover bits 0 to 63, so the 8 sets bit 64. That is the last bit of the nine-bit
    // skin field starting at 56, which makes the body skin 1.
    const std::string genes = "0x" + std::string(16, '0') + "8" + std::string(111, '0');
    const MorbleDescriptor d = MorbleDescriptor::FromGenes(genes);
    EXPECT_EQ(d.body, MorbleBodyType::Frosty);
    EXPECT_EQ(d.colorVariant, 48);
    ASSERT_EQ(d.parts.size(), 6u);
    const MorblePartType order[] = {MorblePartType::Eye, MorblePartType::Mouth, MorblePartType::Ear,
                                    MorblePartType::Horn, MorblePartType::Back, MorblePartType::Tail};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(d.parts[i], (MorblePartDescriptor{order[i], 0, "Beast", 0, 1}));
    EXPECT_EQ(d.ToGenes(), genes);
}

TEST(MorbleDescriptor, BlankOrUnreadableTextDecodesAsZeroGenes) {
    // Reading starts at the end and stops at the first character that is not a hex digit, so the
    // trailing blank in "0xff " and the g in "0x12g" leave no digits at all.
    for (const char* text : {"", "0x", "0X", "0xff ", "ZZ", "0x12g"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(MorbleDescriptor::FromGenes(text), zeroDescriptor());
    }
    // A default string_view has a null data pointer as well as zero length, which the literals
    // above don't cover.
    EXPECT_EQ(MorbleDescriptor::FromGenes(std::string_view()), zeroDescriptor());
}

TEST(MorbleDescriptor, ShortLongAndInterruptedTextReadFromTheEnd) {
    GeneBits g;
    g.part(5, 3, 17, 4, 200);  // the tail block sits in the last 16 digits
    const std::string full = g.hex();
    const MorbleDescriptor expected = MorbleDescriptor::FromGenes(full);
    EXPECT_EQ(expected.parts[5], (MorblePartDescriptor{MorblePartType::Tail, 17, "Aquatic", 200, 4}));

    // Surplus digits fall off the front. Counting from the start instead would shift each field by
    // eight bits.
    EXPECT_EQ(MorbleDescriptor::FromGenes("0xab" + full.substr(2)), expected);  // 130 digits
    EXPECT_EQ(MorbleDescriptor::FromGenes(full.substr(2)), expected);           // no "0x"
    const std::string tail16 = full.substr(full.size() - 16);
    EXPECT_EQ(MorbleDescriptor::FromGenes("0x" + tail16), expected);  // leading zeros implied
    // The ZZ cuts the text off, so the f digits before it must not reach the fields ahead of the
    // tail block.
    EXPECT_EQ(MorbleDescriptor::FromGenes("0x" + std::string(100, 'f') + "ZZ" + tail16), expected);
    EXPECT_EQ(MorbleDescriptor::FromGenes("0X" + tail16), expected);
}

TEST(MorbleDescriptor, BodyModelAndColourVariantFollowTheTables) {
    struct Case {
        uint32_t classNumber, skin, detail, color;
        MorbleBodyType body;
        int32_t colorVariant;
    };
    // The special bodies appear here only with skin 0 or 1 and an exact detail value: 257 is
    // Wetdog, while 258 is Normal. Colours without an entry for their class give variant 0, as do
    // the unlisted classes 6 and 31.
    const Case cases[] = {
        {4, 1, 256, 3, MorbleBodyType::Frosty, 48},  // skin 1 wins over detail and class
        {0, 0, 1, 0, MorbleBodyType::Spiky, 0},      {0, 0, 2, 1, MorbleBodyType::Fuzzy, 1},
        {0, 0, 3, 4, MorbleBodyType::Curly, 4},      {0, 0, 256, 5, MorbleBodyType::Sumo, 0},
        {0, 0, 257, 6, MorbleBodyType::Wetdog, 5},   {0, 0, 384, 7, MorbleBodyType::Bigyak, 0},
        {0, 2, 4, 0, MorbleBodyType::Normal, 0},     {0, 0, 258, 0, MorbleBodyType::Normal, 0},
        {3, 0, 0, 2, MorbleBodyType::Normal, 8},     {3, 0, 0, 6, MorbleBodyType::Normal, 0},
        {4, 0, 0, 0, MorbleBodyType::Normal, 11},    {4, 0, 0, 6, MorbleBodyType::Normal, 16},
        {1, 0, 0, 4, MorbleBodyType::Normal, 21},    {2, 0, 0, 1, MorbleBodyType::Normal, 23},
        {5, 0, 0, 6, MorbleBodyType::Normal, 32},    {5, 0, 0, 3, MorbleBodyType::Normal, 30},
        {17, 0, 0, 0, MorbleBodyType::Normal, 33},   {18, 0, 0, 2, MorbleBodyType::Normal, 40},
        {16, 0, 0, 4, MorbleBodyType::Normal, 47},   {16, 0, 0, 63, MorbleBodyType::Normal, 0},
        {6, 0, 0, 2, MorbleBodyType::Normal, 0},     {31, 0, 0, 6, MorbleBodyType::Normal, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "class " << c.classNumber << " skin " << c.skin << " detail " << c.detail
                                        << " colour " << c.color);
        GeneBits g;
        g.bodyClass(c.classNumber).bodySkin(c.skin).bodyDetail(c.detail).primaryColor(c.color);
        const MorbleDescriptor d = MorbleDescriptor::FromGenes(g.hex());
        EXPECT_EQ(d.body, c.body);
        EXPECT_EQ(d.colorVariant, c.colorVariant);
    }
}

TEST(MorbleDescriptor, PartBlocksDecodeGroupOneOnly) {
    GeneBits g;
    g.part(0, 7, 511, 16, 255).part(1, 0, 3, 7, 9).part(3, 2, 0, 18, 1);
    // These bits follow directly after the eight variant bits at 30 to 37 of the block. The horn
    // must still read as Dusk with variant 1, not take class 2 or variant 77.
    g.set(128 + 64 * 3 + 38, 5, 2).set(128 + 64 * 3 + 43, 8, 77);  // group 2 of the horn is ignored
    const MorbleDescriptor d = MorbleDescriptor::FromGenes(g.hex());
    EXPECT_EQ(d.parts[0], (MorblePartDescriptor{MorblePartType::Eye, 511, "Mech", 255, 8}));
    EXPECT_EQ(d.parts[1], (MorblePartDescriptor{MorblePartType::Mouth, 3, "", 9, 1}));  // class 7 has no name
    EXPECT_EQ(d.parts[3], (MorblePartDescriptor{MorblePartType::Horn, 0, "Dusk", 1, 3}));
}

TEST(MorbleDescriptor, RandomGenesRoundTrip) {
    std::mt19937 rng(20240611);
    // Only class numbers that have a name are drawn, since an unnamed one comes back as class 0
    // and would break the round trip.
    const uint32_t named[] = {0, 1, 2, 3, 4, 5, 16, 17, 18};
    for (int round = 0; round < 500; ++round) {
        GeneBits g;
        for (int bit = 0; bit < 512; bit += 16) g.set(bit, 16, rng() & 0xFFFF);
        for (int block = 0; block < 6; ++block) g.set(128 + 64 * block + 25, 5, named[rng() % 9]);
        const MorbleDescriptor d = MorbleDescriptor::FromGenes(g.hex());
        const std::string encoded = d.ToGenes();
        ASSERT_EQ(encoded.size(), 130u);
        ASSERT_EQ(encoded.find_first_not_of("0123456789abcdef", 2), std::string::npos);
        // The descriptors are compared, not the texts: random bits outside the decoded fields,
        // such as group 2, are lost on the way.
        ASSERT_EQ(MorbleDescriptor::FromGenes(encoded), d) << g.hex();
    }
}

TEST(MorbleDescriptor, UnnamedPartClassComesBackAsBeast) {
    GeneBits g;
    // Class 9 decodes to an empty name, and the encoder writes class 0 for a name it doesn't know.
    // Skin, variant and stage survive.
    g.part(2, 1, 5, 9, 3);
    const MorbleDescriptor back = MorbleDescriptor::FromGenes(MorbleDescriptor::FromGenes(g.hex()).ToGenes());
    EXPECT_EQ(back.parts[2], (MorblePartDescriptor{MorblePartType::Ear, 5, "Beast", 3, 2}));
}

TEST(MorbleDescriptor, EncodingClampsAndPicksTheFirstPartOfEachType) {
    MorbleDescriptor d;
    d.colorVariant = 13;
    d.body = MorbleBodyType::Bigyak;
    // Stages are clamped to 1 through 8, so 0 and INT_MIN give 1 and INT_MAX gives 8. Skin and
    // variant are masked instead: 600 keeps its low nine bits as 88, and 300 its low eight as 44.
    d.parts = {{MorblePartType::Eye, 4, "Bird", 6, 0},
               {MorblePartType::Eye, 9, "Bug", 9, 3},
               {MorblePartType::Tail, 600, "Plant", 300, INT_MAX},
               {MorblePartType::Horn, 1, "bug", 2, INT_MIN}};
    const MorbleDescriptor back = MorbleDescriptor::FromGenes(d.ToGenes());
    EXPECT_EQ(back.colorVariant, 13);
    EXPECT_EQ(back.body, MorbleBodyType::Bigyak);
    EXPECT_EQ(back.parts[0], (MorblePartDescriptor{MorblePartType::Eye, 4, "Bird", 6, 1}));
    EXPECT_EQ(back.parts[1], (MorblePartDescriptor{MorblePartType::Mouth, 0, "Beast", 0, 1}));  // none given
    EXPECT_EQ(back.parts[3], (MorblePartDescriptor{MorblePartType::Horn, 1, "Beast", 2, 1}));   // exact names only
    EXPECT_EQ(back.parts[5], (MorblePartDescriptor{MorblePartType::Tail, 600 & 511, "Plant", 300 & 255, 8}));

    MorbleDescriptor bare;
    bare.colorVariant = 5;
    // Skips "0x" and the 32 body digits, leaving six blocks of 16 digits.
    EXPECT_EQ(bare.ToGenes().substr(2 + 32), std::string(96, '0'));  // no parts: zero part blocks
    // Values outside the known variants fall back to 0 instead of spilling into neighbouring
    // fields.
    for (int32_t colour : {0, 49, -1, INT_MAX}) {
        bare.colorVariant = colour;
        EXPECT_EQ(MorbleDescriptor::FromGenes(bare.ToGenes()).colorVariant, 0) << colour;
    }
    // The body is left unset here, so variant 48 alone is enough to bring back Frosty.
    bare.colorVariant = 48;
    EXPECT_EQ(MorbleDescriptor::FromGenes(bare.ToGenes()).body, MorbleBodyType::Frosty);
}
