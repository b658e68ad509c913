/*
 * Translates between a 512-bit gene number, written as hex text, and a MorbleDescriptor. FromGenes
 * parses the text into eight words and pops fields from the top bit down; ToGenes pushes the same
 * fields in the same order and prints the words. The layout is 128 bits of body data followed by
 * 64 bits per part, in the order of GenesMorblePartTypes, so the buffer has room for six parts.
 * Widths and skips in the two methods must change together, since a field has no marker beyond its
 * position. The round trip is not exact: fields that are not decoded are lost.
 */
#include "mixer/genes/MorbleDescriptor.h"

#include <algorithm>

namespace Halvane::MorbleMixer3D {

namespace {

constexpr int GenesHexDigits = 128;

// The 512-bit number as eight 64-bit words, most significant first (64 bytes on the stack).
using GenesBuffer = std::array<uint64_t, 8>;

// Hex digit value of every byte; -1 for a byte that is not a hex digit.
constexpr std::array<int8_t, 256> HexTable = [] {
    // Value initialisation fills the table with 0, which is a valid digit, so the -1 has to be
    // written first.
    std::array<int8_t, 256> table{};
    for (auto& v : table) v = -1;
    for (int i = 0; i < 10; ++i) table[static_cast<size_t>('0' + i)] = static_cast<int8_t>(i);
    for (int i = 0; i < 6; ++i) {
        table[static_cast<size_t>('a' + i)] = static_cast<int8_t>(10 + i);
        table[static_cast<size_t>('A' + i)] = static_cast<int8_t>(10 + i);
    }
    return table;
}();

// Digits are read from the last towards the first: digit i (0 for the last character) is the
// number's nibble i. Reading stops at the first non-hex character and after 128 digits.
void ParseGenes(std::string_view text, GenesBuffer& buffer) {
    // Only the prefix is dropped here; "0x" alone then counts as empty text.
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
    // Text longer than 128 digits loses its leading ones, as reading starts from the end. Shorter
    // text fills the low end: "0x1f" puts 0x1f in word 7 and leaves the others zero.
    const size_t digits = std::min<size_t>(text.size(), GenesHexDigits);
    if (digits == 0) return;  // absent or empty text: all zero
    const char* last = text.data() + text.size() - 1;
    size_t i = 0;
    for (size_t word = 8; word-- > 0 && i < digits;) {
        uint64_t bits = 0;  // gathered in a register: one store per word
        for (int shift = 0; shift < 64 && i < digits; shift += 4, ++i) {
            // The cast keeps bytes above 127 from becoming negative indexes where char is signed.
            const int value = HexTable[static_cast<unsigned char>(*(last - i))];
            if (value < 0) {
                // Digits gathered before the bad character are kept; everything above them stays
                // zero, so malformed text still gives a usable number.
                buffer[word] = bits;
                return;
            }
            bits |= static_cast<uint64_t>(value) << shift;
        }
        buffer[word] = bits;
    }
}

// Fields are read from the most significant bit down; a field is at most 32 bits wide.
class GenesReader {
public:
    explicit GenesReader(const GenesBuffer& buffer) : _buffer(buffer) {}
    // Moves the field to the top of a 64-bit value, then shifts it down. The width must be 1 to
    // 32, as a width of 0 would shift by 64. The 9-bit body skin starts at bit 56: 8 of its bits
    // come from word 0 and the last from the top of word 1. A field that crosses words has an
    // offset above 0, so the shift by 64 - offset stays below 64.
    uint32_t PopGenesBits(int width) {
        const int word = _cursor / 64, offset = _cursor % 64;
        uint64_t bits = _buffer[static_cast<size_t>(word)] << offset;
        if (offset + width > 64) bits |= _buffer[static_cast<size_t>(word + 1)] >> (64 - offset);
        _cursor += width;
        return static_cast<uint32_t>(bits >> (64 - width));
    }
    void SkipGenesBits(int width) { _cursor += width; }

private:
    const GenesBuffer& _buffer;
    int _cursor = 0;
};

// Mirror of GenesReader. Bits are only ORed in, so the buffer must start zeroed and a field must
// be written once.
class GenesWriter {
public:
    explicit GenesWriter(GenesBuffer& buffer) : _buffer(buffer) {}
    // Writes the low `width` bits (at most 32) of the value, most significant first.
    void PushGenesBits(uint32_t value, int width) {
        // Drops bits above the width, which would otherwise spill into the field before.
        const uint64_t bits = static_cast<uint64_t>(value) & ((uint64_t{1} << width) - 1);
        const int word = _cursor / 64, offset = _cursor % 64;
        const int end = offset + width;  // bit just past the field, within this word or the next
        if (end <= 64) {
            _buffer[static_cast<size_t>(word)] |= bits << (64 - end);
        } else {
            // For the body skin, offset 56 and width 9 give end 65: the upper 8 bits go here and
            // the lowest one lands at bit 63 of the next word.
            _buffer[static_cast<size_t>(word)] |= bits >> (end - 64);
            _buffer[static_cast<size_t>(word + 1)] |= bits << (128 - end);
        }
        _cursor += width;
    }
    void SkipGenesBits(int width) { _cursor += width; }

private:
    GenesBuffer& _buffer;
    int _cursor = 0;
};

constexpr uint32_t Beast = 0, Bug = 1, Bird = 2, Plant = 3, Aquatic = 4, Reptile = 5, Mech = 16, Dawn = 17,
                   Dusk = 18;

// Packs class and primary colour into one index. Each class owns a run of five for colours 0 to 4,
// and Beast, Aquatic and Reptile have one more for colour 6. Reptile with colour 3 gives 27 + 3 =
// 30. Other colours and unknown classes give 0, the same index as Beast with colour 0.
int32_t GetColorVariant(uint32_t classNumber, uint32_t primaryColor) {
    const bool shade = primaryColor <= 4;
    const auto p = static_cast<int32_t>(primaryColor);
    switch (classNumber) {
        case Beast: return shade ? p : (primaryColor == 6 ? 5 : 0);
        case Plant: return shade ? 6 + p : 0;
        case Aquatic: return shade ? 11 + p : (primaryColor == 6 ? 16 : 0);
        case Bug: return shade ? 17 + p : 0;
        case Bird: return shade ? 22 + p : 0;
        case Reptile: return shade ? 27 + p : (primaryColor == 6 ? 32 : 0);
        case Dawn: return shade ? 33 + p : 0;
        case Dusk: return shade ? 38 + p : 0;
        case Mech: return shade ? 43 + p : 0;
        default: return 0;
    }
}

// The first index after the Mech run, 43 to 47.
constexpr int32_t FrostyColorVariant = 48;

// Frosty has no detail value, because the body skin field carries it. An unlisted detail becomes
// Normal.
MorbleBodyType BodyFromDetail(uint32_t detail) {
    switch (detail) {
        case 1: return MorbleBodyType::Spiky;
        case 2: return MorbleBodyType::Fuzzy;
        case 3: return MorbleBodyType::Curly;
        case 256: return MorbleBodyType::Sumo;
        case 257: return MorbleBodyType::Wetdog;
        case 384: return MorbleBodyType::Bigyak;
        default: return MorbleBodyType::Normal;
    }
}

// Inverse of BodyFromDetail; the two lists must stay in step. ToGenes handles Frosty before
// calling this.
uint32_t BodyToDetail(MorbleBodyType body) {
    switch (body) {
        case MorbleBodyType::Spiky: return 1;
        case MorbleBodyType::Fuzzy: return 2;
        case MorbleBodyType::Curly: return 3;
        case MorbleBodyType::Sumo: return 256;
        case MorbleBodyType::Wetdog: return 257;
        case MorbleBodyType::Bigyak: return 384;
        default: return 0;
    }
}

struct ClassColor {
    uint32_t classNumber;
    uint32_t color;
};

// Inverse of GetColorVariant, with the same run boundaries: 30 falls in 27 to 31 and gives
// Reptile, 30 - 27 = 3. Index 0 and anything outside the runs end at the last line as Beast with
// colour 0.
ClassColor ColorVariantToClassColor(int32_t colorVariant) {
    const auto in = [&](int32_t from, int32_t to) { return colorVariant >= from && colorVariant <= to; };
    const auto shade = [&](uint32_t classNumber, int32_t first) {
        return ClassColor{classNumber, static_cast<uint32_t>(colorVariant - first)};
    };
    if (in(1, 4)) return shade(Beast, 0);
    if (colorVariant == 5) return {Beast, 6};
    if (in(6, 10)) return shade(Plant, 6);
    if (in(11, 15)) return shade(Aquatic, 11);
    if (colorVariant == 16) return {Aquatic, 6};
    if (in(17, 21)) return shade(Bug, 17);
    if (in(22, 26)) return shade(Bird, 22);
    if (in(27, 31)) return shade(Reptile, 27);
    if (colorVariant == 32) return {Reptile, 6};
    if (in(33, 37)) return shade(Dawn, 33);
    if (in(38, 42)) return shade(Dusk, 38);
    if (in(43, 47)) return shade(Mech, 43);
    return {Beast, 0};
}

// Wide input: level - 1 of a level of INT_MIN must not overflow.
int32_t Clamp(int64_t value, int32_t low, int32_t high) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, low, high));
}

}  // namespace

std::string_view MorbleDescriptor::GetMorbleClass(uint32_t classNumber) {
    switch (classNumber) {
        case Beast: return "Beast";
        case Bug: return "Bug";
        case Bird: return "Bird";
        case Plant: return "Plant";
        case Aquatic: return "Aquatic";
        case Reptile: return "Reptile";
        case Mech: return "Mech";
        case Dawn: return "Dawn";
        case Dusk: return "Dusk";
        default: return {};
    }
}

// An unknown name gives 0, which is also Beast, so callers can't tell the two apart.
uint32_t MorbleDescriptor::ClassToNumber(std::string_view className) {
    for (uint32_t number : {Beast, Bug, Bird, Plant, Aquatic, Reptile, Mech, Dawn, Dusk})
        if (className == GetMorbleClass(number)) return number;
    return 0;
}

// Does not reject input: empty or unreadable text decodes as zeros, which means a Normal body,
// colour 0 and level 1 Beast parts.
MorbleDescriptor MorbleDescriptor::FromGenes(std::string_view genes) {
    GenesBuffer buffer{};
    ParseGenes(genes, buffer);
    GenesReader reader(buffer);

    const uint32_t bodyClass = reader.PopGenesBits(5);
    // This and the next two skips pass 51 bits, which ToGenes passes in one step.
    reader.SkipGenesBits(45);
    reader.SkipGenesBits(5);
    reader.SkipGenesBits(1);
    const uint32_t bodySkin = reader.PopGenesBits(9);
    const uint32_t bodyDetail = reader.PopGenesBits(9);
    reader.SkipGenesBits(9);
    reader.SkipGenesBits(9);
    const uint32_t primaryColor = reader.PopGenesBits(6);
    // Passes the other five colour fields; the header ends here at bit 128, so each part starts on
    // a word boundary.
    reader.SkipGenesBits(5 * 6);

    MorbleDescriptor descriptor;
    // Body skin 1 overrides the detail, class and colour fields, which are then ignored.
    if (bodySkin == 1) {
        descriptor.body = MorbleBodyType::Frosty;
        descriptor.colorVariant = FrostyColorVariant;
    } else {
        descriptor.body = BodyFromDetail(bodyDetail);
        descriptor.colorVariant = GetColorVariant(bodyClass, primaryColor);
    }

    descriptor.parts.reserve(GenesMorblePartTypes.size());
    for (MorblePartType type : GenesMorblePartTypes) {
        reader.SkipGenesBits(12);
        // Stored from 0, so the three bits 0 to 7 become levels 1 to 8.
        const uint32_t stage = reader.PopGenesBits(3);
        reader.SkipGenesBits(1);
        const uint32_t skin = reader.PopGenesBits(9);
        const uint32_t classNumber = reader.PopGenesBits(5);
        const uint32_t variant = reader.PopGenesBits(8);
        reader.SkipGenesBits(5 + 8 + 5 + 8);  // groups 2 and 3 are not decoded
        // Every class name fits the string's inline buffer, so this allocates nothing.
        descriptor.parts.push_back(MorblePartDescriptor{type, static_cast<int32_t>(skin),
                                                        std::string(GetMorbleClass(classNumber)),
                                                        static_cast<int32_t>(variant),
                                                        static_cast<int32_t>(stage) + 1});
    }
    return descriptor;
}

std::string MorbleDescriptor::ToGenes() const {
    GenesBuffer buffer{};
    GenesWriter writer(buffer);

    uint32_t classNumber = 0, bodySkin = 0, detail = 0, color = 0;
    // Either sign of Frosty is enough, and decoding restores both: a Sumo body with the Frosty
    // colour comes back with a Frosty body.
    if (body == MorbleBodyType::Frosty || colorVariant == FrostyColorVariant) {
        bodySkin = 1;
    } else {
        const ClassColor classColor = ColorVariantToClassColor(colorVariant);
        classNumber = classColor.classNumber;
        color = classColor.color;
        detail = BodyToDetail(body);
    }
    // Zero fields are skipped: the buffer starts zeroed.
    writer.PushGenesBits(classNumber, 5);
    writer.SkipGenesBits(45 + 5 + 1);
    writer.PushGenesBits(bodySkin, 9);
    writer.PushGenesBits(detail, 9);
    writer.SkipGenesBits(9 + 9);
    // Written to the first three colour fields, though FromGenes reads only the first.
    for (int i = 0; i < 3; ++i) writer.PushGenesBits(color, 6);
    writer.SkipGenesBits(3 * 6);

    for (MorblePartType type : GenesMorblePartTypes) {
        // With two parts of one type, the first in the list is written.
        const auto part = std::find_if(parts.begin(), parts.end(),
                                       [type](const MorblePartDescriptor& p) { return p.type == type; });
        if (part == parts.end()) {
            // Keeps later parts at their positions. The zeros left behind decode as a level 1
            // Beast part with skin and variant 0, so a missing part does not come back as missing.
            writer.SkipGenesBits(64);
            continue;
        }
        writer.SkipGenesBits(12);
        // Level 0 is stored as 0 and reads back as 1; level 12 is stored as 7 and reads back as 8.
        writer.PushGenesBits(static_cast<uint32_t>(Clamp(int64_t{part->level} - 1, 0, 7)), 3);
        writer.SkipGenesBits(1);
        // Only the low 9 bits are kept, so skins 0 to 511 survive; the variant below keeps 8 bits,
        // 0 to 255.
        writer.PushGenesBits(static_cast<uint32_t>(part->skin), 9);
        const uint32_t partClass = ClassToNumber(part->className);
        // The same class and variant fill all three groups. Their 39 bits complete the part's 64.
        for (int group = 0; group < 3; ++group) {
            writer.PushGenesBits(partClass, 5);
            writer.PushGenesBits(static_cast<uint32_t>(part->variant), 8);
        }
    }

    static constexpr char Digits[] = "0123456789abcdef";
    // Fixed at 130 characters with leading zeros kept. The fill already supplies the first
    // character of the prefix.
    std::string text(2 + GenesHexDigits, '0');
    text[1] = 'x';
    for (int digit = 0; digit < GenesHexDigits; ++digit) {  // most significant first
        const uint64_t word = buffer[static_cast<size_t>(digit / 16)];
        // Digit 17 is the second of word 1: the shift is 60 - 4 x 1 = 56.
        text[static_cast<size_t>(2 + digit)] = Digits[(word >> (60 - 4 * (digit % 16))) & 0xF];
    }
    return text;
}

}  // namespace Halvane::MorbleMixer3D
