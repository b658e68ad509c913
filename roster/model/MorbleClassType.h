#pragma once
// The class of a Morble and of a body part. Read from backend and API text by name ignoring
// case; empty or unknown text gives the first value.
#include <cstdint>
#include <string_view>

namespace Drevikon::Vozerud::Model {

enum class MorbleClassType : int32_t {
    Beast = 0,
    Plant = 1,
    Bug = 2,
    Aquatic = 3,
    Bird = 4,
    Reptile = 5,
    Mech = 6,
    Dawn = 7,
    Dusk = 8,
};

inline constexpr int MorbleClassTypeCount = 9;

// The value's name as written in part ids and shown by the screens ("Beast"); a number for
// a value without a name.
std::string ToString(MorbleClassType type);
MorbleClassType ParseMorbleClassType(std::string_view text);

}  // namespace Drevikon::Vozerud::Model
