/*
 * Finds stage entries by a linear search; the returned pointers point into the stages vector, so
 * changing that vector can invalidate them.
 */
#include "roster/labour/MorblePartConfigSO.h"

namespace Drevikon::Vozerud::Configs {

const MorblePartStageConfig* MorblePartConfigSO::GetStage(int32_t stage) const {
    for (const auto& entry : stages)
        if (entry.stage == stage) return &entry;
    return nullptr;
}

const MorblePartStageConfig* MorblePartConfigSO::GetStageOrFirst(int32_t stage) const {
    if (const auto* entry = GetStage(stage)) return entry;
    return GetStage(0);
}

}  // namespace Drevikon::Vozerud::Configs
