/*
 * Unpacks a 512-bit gene number into body and part fields, then turns those fields into the sample
 * names of an adult Morble and into a colour row. GetAdultCombo takes the structure that
 * GetMorbleBodyStructure512 fills and gathers one name per key through the body and part lookups.
 * The tables arrive through the interface and nothing is kept between calls. The body and colour
 * lookups take the first row that fits, so row order decides between overlapping rows.
 */
#include "mixer/mixer2d/genes/MorbleGenesStuffExtensions.h"

#include <cctype>

#include "engine/text/AsciiCase.h"
#include "mixer/mixer2d/genes/GeneNumber.h"

namespace Halvane::MorbleMixer::MorbleGenesStuffExtensions {

// A 5-bit gene field can hold 0 to 31, so the gaps (6 to 15, and 19 upwards) are reachable and
// become none.
CharacterClass CharacterClassFromValue(int val) {
    switch (val) {
        case 0: return CharacterClass::beast;
        case 1: return CharacterClass::bug;
        case 2: return CharacterClass::bird;
        case 3: return CharacterClass::plant;
        case 4: return CharacterClass::aquatic;
        case 5: return CharacterClass::reptile;
        case 16: return CharacterClass::mech;
        case 17: return CharacterClass::dawn;
        case 18: return CharacterClass::dusk;
        default: return CharacterClass::none;
    }
}

// Each read continues where the last one ended, so the order of reads is the layout, and even
// fields nobody keeps must be read. The leading fields take 5 + 45 + 5 + 1 + 9 + 27 + 18 + 18 =
// 128 bits and a part takes 12 + 3 + 1 + 9 + 3 * 13 = 64, so six parts bring the total to 512.
MorbleBodyStructure GetMorbleBodyStructure512(const GeneNumber& genes) {
    BitExtractor bits(genes, 512);
    MorbleBodyStructure s;
    s.characterClass = CharacterClassFromValue(bits.extract(5));
    bits.extract(45);
    s.contribution = bits.extract(5);
    bits.extract(1);
    s.bodySkin = bits.extract(9);
    for (int i = 0; i < 3; ++i) s.body.push_back(bits.extract(9));
    for (int i = 0; i < 3; ++i) s.primaryColors.push_back(bits.extract(6));
    for (int i = 0; i < 3; ++i) s.secondaryColors.push_back(bits.extract(6));
    for (MorblePartType type : MORBLE_PART_TYPES) {
        MorblePartStructure part;
        part.reservation = bits.extract(12);
        part.stageCap = 2;
        part.stage = bits.extract(3);
        part.skinInheritAbility = bits.extract(1) == 1;
        part.skin = bits.extract(9);
        for (int g = 0; g < 3; ++g) {
            MorblePartGroupStructure group;
            group.characterClass = CharacterClassFromValue(bits.extract(5));
            group.value = bits.extract(8);
            part.groups.push_back(group);
        }
        s.parts[type] = part;
    }
    return s;
}

namespace {
const MorblePartStructure* partOf(const MorbleBodyStructure& s, MorblePartType type) {
    const auto it = s.parts.find(type);
    return it == s.parts.end() ? nullptr : &it->second;
}
}  // namespace

MorbleCombo GetAdultCombo(const IMorbleGenesStuff& stuff, const MorbleBodyStructure& s) {
    const int bodyValue = s.body.empty() ? 0 : s.body.front();
    bool isMystic = false;
    // Only a body of skin 0 can count as mystic, and a single part of skin 1 is then enough.
    if (s.bodySkin == 0)
        for (const auto& [type, part] : s.parts) isMystic = isMystic || part.skin == 1;
    MorbleCombo combo;
    auto part = [&](MorblePartType type) { return GetPartSample(stuff, type, partOf(s, type)).value_or(std::string()); };
    combo["back"] = part(MorblePartType::back);
    combo["body"] = GetBodySample(stuff, bodyValue, s.bodySkin, isMystic);
    combo["ears"] = part(MorblePartType::ears);
    combo["eyes"] = part(MorblePartType::eyes);
    combo["horn"] = part(MorblePartType::horn);
    combo["mouth"] = part(MorblePartType::mouth);
    combo["tail"] = part(MorblePartType::tail);
    combo["body-class"] = nameOf(s.characterClass);
    // The same sample is stored under both spellings, so this copy must come after "ears" is
    // filled.
    combo["ear"] = combo["ears"];
    return combo;
}

// The result is a row index, and a row's -1 or none accepts whatever is asked. A row for skin 0
// with both wildcards therefore hides a later row for skin 0, beast, value 2. No match gives 0,
// the same answer as a match on the first row.
int GetMorbleColorsVariant(const IMorbleGenesStuff& stuff, int primaryValue, int bodySkin, const std::string& bodyClass) {
    const auto& colors = stuff.vozeruDkinColors();
    for (size_t i = 0; i < colors.size(); ++i) {
        const VozeruDkinColor& c = colors[i];
        if (c.skin != bodySkin) continue;
        if (c.characterClass != CharacterClass::none && !engine::equalsIgnoringAsciiCase(nameOf(c.characterClass), bodyClass)) continue;
        if (c.colorValue != -1 && c.colorValue != primaryValue) continue;
        return static_cast<int>(i);
    }
    return 0;
}

int GetMorbleColorPartShift(const IMorbleGenesStuff& stuff, int variantIndex) {
    const auto& colors = stuff.vozeruDkinColors();
    // The check also covers an empty table, for which the variant lookup still answers 0.
    if (variantIndex < 0 || static_cast<size_t>(variantIndex) >= colors.size()) return 0;
    return colors[static_cast<size_t>(variantIndex)].partColorShift;
}

std::string GetBodySample(const IMorbleGenesStuff& stuff, int value, int skin, bool isMystic) {
    const auto& bodies = stuff.bodySamples();
    for (const MorbleBodySample& b : bodies) {
        if (b.skin != skin) continue;
        if (b.mysticValue != -1 && b.mysticValue != (isMystic ? 1 : 0)) continue;
        if (b.bodyValue != -1 && b.bodyValue != value) continue;
        return b.bodyName;
    }
    // When no row fits, the first row's name stands in, whatever its skin.
    return bodies.empty() ? std::string() : bodies.front().bodyName;
}

std::optional<std::string> GetPartSample(const IMorbleGenesStuff& stuff, MorblePartType partType,
                                         const MorblePartStructure* partStructure) {
    if (!partStructure) return std::nullopt;
    return stuff.GetPartSampleCustom(nameOf(partType), partStructure, partStructure->stage, partStructure->skin);
}

}  // namespace Halvane::MorbleMixer::MorbleGenesStuffExtensions
