/*
 * Converts the class and part type enums to their lower-case names and back, through two tables
 * indexed by enum value.
 */
#include "mixer/mixer2d/genes/CharacterClass.h"

namespace Halvane::MorbleMixer {

namespace {
// Entries stand in enum order, because the index is the enum value in both directions; a new enum
// value needs its name at the same position.
const std::array<std::string, 10> kClassNames = {"beast", "bug",    "bird", "plant", "aquatic",
                                                 "reptile", "mech", "dawn", "dusk",  "none"};
const std::array<std::string, 6> kPartNames = {"eyes", "mouth", "ears", "horn", "back", "tail"};
}  // namespace

const std::string& nameOf(CharacterClass value) {
    // A negative value becomes a huge size_t, so one comparison catches both ends, and such a
    // value reads as none.
    const auto index = static_cast<size_t>(value);
    return index < kClassNames.size() ? kClassNames[index] : kClassNames.back();
}

const std::string& nameOf(MorblePartType value) {
    const auto index = static_cast<size_t>(value);
    return index < kPartNames.size() ? kPartNames[index] : kPartNames.front();
}

std::optional<CharacterClass> characterClassFromName(std::string_view name) {
    for (size_t i = 0; i < kClassNames.size(); ++i)
        if (kClassNames[i] == name) return static_cast<CharacterClass>(i);
    return std::nullopt;
}

std::optional<MorblePartType> partTypeFromName(std::string_view name) {
    for (size_t i = 0; i < kPartNames.size(); ++i)
        if (kPartNames[i] == name) return static_cast<MorblePartType>(i);
    return std::nullopt;
}

}  // namespace Halvane::MorbleMixer
