/*
 * Two fixed tables: the item tiers a part may wear, and the lucky chance a tool tier adds.
 */
#include "roster/labour/MorblePartStageConfig.h"

namespace Drevikon::Vozerud::Configs {

std::pair<int32_t, int32_t> MorblePartStageConfig::GetTierRange(int32_t stage, bool isCollectible, int32_t collectibleLevel) {
    constexpr int32_t minTier = 4;
    // A collectible ignores its stage: level 2 gives 4 to 10, level 1 gives 4 to 9.
    if (isCollectible) return {minTier, collectibleLevel > 1 ? 10 : 9};
    // Negative stages count as stage 0.
    if (stage <= 0) return {minTier, 5};
    switch (stage) {
        case 1: return {minTier, 7};
        case 2:
        case 3: return {minTier, 8};
        case 4: return {minTier, 9};
        default: return {minTier, 10};
    }
}

float MorblePartStageConfig::GetToolChanceBonus(int32_t itemTier) {
    switch (itemTier) {
        case 4: return 2.0f;
        case 5: return 2.5f;
        case 6: return 3.0f;
        case 7: return 4.0f;
        case 8: return 5.0f;
        case 9: return 7.0f;
        case 10: return 9.0f;
        default: return 0.0f;
    }
}

}  // namespace Drevikon::Vozerud::Configs
