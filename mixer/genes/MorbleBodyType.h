#pragma once
// The body models a Morble can have; the values are those of the gene codec.
#include <cstdint>
#include <optional>
#include <string_view>

namespace Halvane::MorbleMixer3D {

enum class MorbleBodyType : int32_t {
    Normal = 0,
    Spiky = 1,
    Fuzzy = 2,
    Curly = 3,
    Sumo = 4,
    Wetdog = 5,
    Bigyak = 6,
    Frosty = 7,
};

inline constexpr int MorbleBodyTypeCount = 8;

// The value's name ("Frosty"); "Unknown" for a value without a name.
std::string_view ToString(MorbleBodyType type);
// The value named exactly so; nothing for any other text.
std::optional<MorbleBodyType> ParseMorbleBodyType(std::string_view name);

}  // namespace Halvane::MorbleMixer3D
