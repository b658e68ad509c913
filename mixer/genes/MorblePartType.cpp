/*
 * Converts part types to names and back through one table indexed by the enumeration's value, so
 * the table must keep the enumeration's order.
 */
#include "mixer/genes/MorblePartType.h"

#include <array>

namespace Halvane::MorbleMixer3D {

namespace {
constexpr std::array<std::string_view, MorblePartTypeCount> Names = {"Back", "Ear", "Eye", "Horn", "Mouth", "Tail"};
}

std::string_view ToString(MorblePartType type) {
    const auto index = static_cast<int32_t>(type);
    if (index < 0 || index >= MorblePartTypeCount) return "Unknown";
    return Names[static_cast<size_t>(index)];
}

// The comparison is exact, so "Eye" gives Eye while "eye" gives nullopt.
std::optional<MorblePartType> ParseMorblePartType(std::string_view name) {
    for (size_t i = 0; i < Names.size(); ++i)
        if (Names[i] == name) return static_cast<MorblePartType>(i);
    return std::nullopt;
}

}  // namespace Halvane::MorbleMixer3D
