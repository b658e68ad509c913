/*
 * Converts body types to their names and back through one table indexed by the enum value.
 */
#include "mixer/genes/MorbleBodyType.h"

#include <array>

namespace Halvane::MorbleMixer3D {

namespace {
// Order must follow the enum values. Raising the count without adding a name would leave an empty
// entry here.
constexpr std::array<std::string_view, MorbleBodyTypeCount> Names = {
    "Normal", "Spiky", "Fuzzy", "Curly", "Sumo", "Wetdog", "Bigyak", "Frosty"};
}

std::string_view ToString(MorbleBodyType type) {
    const auto index = static_cast<int32_t>(type);
    if (index < 0 || index >= MorbleBodyTypeCount) return "Unknown";
    return Names[static_cast<size_t>(index)];
}

std::optional<MorbleBodyType> ParseMorbleBodyType(std::string_view name) {
    for (size_t i = 0; i < Names.size(); ++i)
        if (Names[i] == name) return static_cast<MorbleBodyType>(i);
    return std::nullopt;
}

}  // namespace Halvane::MorbleMixer3D
