#pragma once
// The mixer's own part types. Not the roster's enumeration of the same name (whose order
// differs); nothing converts between the two.
#include <cstdint>
#include <optional>
#include <string_view>

namespace Halvane::MorbleMixer3D {

enum class MorblePartType : int32_t {
    Back = 0,
    Ear = 1,
    Eye = 2,
    Horn = 3,
    Mouth = 4,
    Tail = 5,
};

inline constexpr int MorblePartTypeCount = 6;

// The value's name ("Eye"); the part keys of the catalogue carry it.
std::string_view ToString(MorblePartType type);
std::optional<MorblePartType> ParseMorblePartType(std::string_view name);

}  // namespace Halvane::MorbleMixer3D
