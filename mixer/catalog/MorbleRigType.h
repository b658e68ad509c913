#pragma once
// The joints a part model can hang from, and the part type each belongs to.
#include <cstdint>
#include <optional>
#include <string_view>

#include "mixer/genes/MorblePartType.h"

namespace Halvane::MorbleMixer3D {

enum class MorbleRigType : int32_t {
    Back_L = 0,
    Back_M = 1,
    Back_R = 2,
    Ear_L = 3,
    Ear_R = 4,
    Eye_L = 5,
    Eye_M = 6,
    Eye_R = 7,
    Eye_Accessory_L = 8,
    Eye_Accessory_R = 9,
    Horn_L = 10,
    Horn_M = 11,
    Horn_R = 12,
    Horn_T = 13,
    Mouth_M = 14,
    Mouth_Accessory_L = 15,
    Mouth_Accessory_R = 16,
    Tail_L = 17,
    Tail_M = 18,
    Tail_R = 19,
};

inline constexpr int MorbleRigTypeCount = 20;

// The value's name ("Horn_T"); "Unknown" for a value without a name.
std::string_view ToString(MorbleRigType type);
// The value named exactly so (names only, no numbers); nothing for any other text.
std::optional<MorbleRigType> ParseMorbleRigType(std::string_view name);

class MorbleRigTypeExtensions {
public:
    // Back_* to Back, Ear_* to Ear, ... A value outside the enumeration is a programming fault:
    // std::invalid_argument "Unknown MorbleRigType: <value>".
    static MorblePartType ToMorblePartType(MorbleRigType rigType);
};

}  // namespace Halvane::MorbleMixer3D
