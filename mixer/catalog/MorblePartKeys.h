#pragma once
// The texts under which the catalogue files part models and add-ons.
#include <cstdint>
#include <string>
#include <string_view>

#include "mixer/catalog/MorbleRigType.h"
#include "mixer/genes/MorblePartType.h"

namespace Halvane::MorbleMixer3D {

class MorblePartKeys {
public:
    // "S{skin:00}_{class}{variant:00}_L{level}_{part type}": S00_Beast02_L1_Eye. Two-digit slots
    // get a leading zero below 10 (a negative number keeps its sign: -05); an empty class prints
    // as nothing.
    static std::string PartKey(int32_t skin, std::string_view className, int32_t variant, int32_t level,
                               MorblePartType type);
    // "{class}-{part type of the rig}-{variant:00}-S{skin:00}-LV{level}/{rig}":
    // Beast-Eye-02-S00-LV1/Eye_L, with the skin and level that resolved the part.
    static std::string AddonKey(std::string_view className, MorbleRigType rig, int32_t variant, int32_t skin,
                                int32_t level);
};

}  // namespace Halvane::MorbleMixer3D
