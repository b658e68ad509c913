/*
 * Converts rig values to names, names back to values, and values to part types. All three rely on
 * the enum's numbers, so a change to its order must be carried into the name table and the ranges
 * below.
 */
#include "mixer/catalog/MorbleRigType.h"

#include <array>
#include <stdexcept>
#include <string>

namespace Halvane::MorbleMixer3D {

namespace {
// A name's position is its enum value. A missing last entry would still compile, leaving an empty
// name that an empty text would then match.
constexpr std::array<std::string_view, MorbleRigTypeCount> Names = {
    "Back_L", "Back_M", "Back_R", "Ear_L", "Ear_R", "Eye_L", "Eye_M", "Eye_R", "Eye_Accessory_L", "Eye_Accessory_R",
    "Horn_L", "Horn_M", "Horn_R", "Horn_T", "Mouth_M", "Mouth_Accessory_L", "Mouth_Accessory_R", "Tail_L", "Tail_M",
    "Tail_R"};
}

std::string_view ToString(MorbleRigType type) {
    const auto index = static_cast<int32_t>(type);
    if (index < 0 || index >= MorbleRigTypeCount) return "Unknown";
    return Names[static_cast<size_t>(index)];
}

std::optional<MorbleRigType> ParseMorbleRigType(std::string_view name) {
    for (size_t i = 0; i < Names.size(); ++i)
        if (Names[i] == name) return static_cast<MorbleRigType>(i);
    return std::nullopt;
}

MorblePartType MorbleRigTypeExtensions::ToMorblePartType(MorbleRigType rigType) {
    const auto value = static_cast<int32_t>(rigType);
    if (value >= 0 && value <= 2) return MorblePartType::Back;
    if (value >= 3 && value <= 4) return MorblePartType::Ear;
    // Values 8 and 9, the eye accessories, count as Eye along with 5 to 7.
    if (value >= 5 && value <= 9) return MorblePartType::Eye;
    if (value >= 10 && value <= 13) return MorblePartType::Horn;
    if (value >= 14 && value <= 16) return MorblePartType::Mouth;
    if (value >= 17 && value <= 19) return MorblePartType::Tail;
    throw std::invalid_argument("Unknown MorbleRigType: " + std::to_string(value));
}

}  // namespace Halvane::MorbleMixer3D
