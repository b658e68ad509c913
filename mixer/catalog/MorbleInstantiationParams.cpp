/*
 * Layers one set of build options over another and looks up the layer override for a part type.
 */
#include "mixer/catalog/MorbleInstantiationParams.h"

#include <algorithm>

namespace Halvane::MorbleMixer3D {

MorbleInstantiationParams MorbleInstantiationParams::Merge(const MorbleInstantiationParams* other) const {
    if (!other) return *this;
    MorbleInstantiationParams merged;
    merged.partLayerOverrides = partLayerOverrides;
    for (const PartLayerOverride& o : other->partLayerOverrides) {
        auto& list = merged.partLayerOverrides;
        // The search covers entries this loop has already appended, so when the other list repeats
        // a type, its last entry wins.
        const auto same = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.type == o.type; });
        if (same != list.end()) *same = o;
        else list.push_back(o);
    }
    // The other side's flag counts even when it was left at its default true.
    merged.combineMeshes = other->combineMeshes;
    return merged;
}

const MorbleInstantiationParams::PartLayerOverride* MorbleInstantiationParams::FindOverride(
    MorblePartType type) const {
    for (const PartLayerOverride& o : partLayerOverrides)
        if (o.type == type) return &o;
    return nullptr;
}

}  // namespace Halvane::MorbleMixer3D
