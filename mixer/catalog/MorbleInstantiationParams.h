#pragma once
// Build options shared between the catalogue and its callers: a render layer per part type,
// and whether the built meshes are merged.
#include <cstdint>
#include <vector>

#include "mixer/genes/MorblePartType.h"

namespace Halvane::MorbleMixer3D {

class MorbleInstantiationParams {
public:
    struct PartLayerOverride {
        MorblePartType type = MorblePartType::Back;
        int32_t layer = 0;
        bool operator==(const PartLayerOverride&) const = default;
    };

    std::vector<PartLayerOverride> partLayerOverrides;
    bool combineMeshes = true;

    // The options to build with: these, with each override of `other` replacing the first one
    // of its part type (or appended), and `other`'s merge flag. Without `other`, a copy of
    // these; the result never shares state with either.
    MorbleInstantiationParams Merge(const MorbleInstantiationParams* other) const;
    // The first override of that part type, or none.
    const PartLayerOverride* FindOverride(MorblePartType type) const;

    bool operator==(const MorbleInstantiationParams&) const = default;
};

}  // namespace Halvane::MorbleMixer3D
