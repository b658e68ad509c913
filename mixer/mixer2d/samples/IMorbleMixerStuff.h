#pragma once
// The sample tables as the 2D builder sees them: one operation, the asset assembly.
#include <string>
#include <vector>

#include "mixer/mixer2d/genes/MorbleGenesRecords.h"
#include "mixer/mixer2d/mixing/MixedSkeletonData.h"

namespace Halvane::MorbleMixer {

class IMorbleMixerStuff {
public:
    virtual ~IMorbleMixerStuff() = default;
    // Throws std::runtime_error when the combo or the tables break the assembly's limits.
    virtual MixedSkeletonData GenerateAssetLite(const MorbleCombo& adultCombo,
                                                const std::vector<MorbleColorTriple>& colorVariants,
                                                const std::string& suffix) const = 0;
};

}  // namespace Halvane::MorbleMixer
