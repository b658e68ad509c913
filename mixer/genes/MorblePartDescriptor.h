#pragma once
// One body part of a Morble as the genes describe it.
#include <cstdint>
#include <string>

#include "mixer/genes/MorblePartType.h"

namespace Halvane::MorbleMixer3D {

struct MorblePartDescriptor {
    MorblePartType type = MorblePartType::Back;
    // Skin number, a 9-bit gene (0 to 511).
    int32_t skin = 0;
    // Class name ("Beast", "Bug", ...); empty for a class number without a name.
    // (`class` itself is a keyword here.)
    std::string className;
    // Model variant within the class, an 8-bit gene (0 to 255).
    int32_t variant = 0;
    // Stage gene plus 1 (1 to 8).
    int32_t level = 1;

    bool operator==(const MorblePartDescriptor&) const = default;
};

}  // namespace Halvane::MorbleMixer3D
