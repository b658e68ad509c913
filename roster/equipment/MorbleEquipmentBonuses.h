#pragma once
// The one rule for an item's bonuses: by slot and tier. Items made from board elements and
// items read back from storage or a snapshot all get their bonuses here.
#include <cstdint>

#include "roster/equipment/MorbleEquipmentItem.h"

namespace Drevikon::Vozerud::Equipment {

inline constexpr int32_t MinItemTier = 1;
inline constexpr int32_t MaxItemTier = 10;

struct MorbleEquipmentBonuses {
    float yieldBonusPercent = 0.0f;
    float luckyProcBonusPercent = 0.0f;
    float durationReductionPercent = 0.0f;
    float dungeonSuccessBonusPercent = 0.0f;

    static MorbleEquipmentBonuses For(MorbleEquipmentSlotType slot, int32_t tier);
    void ApplyTo(MorbleEquipmentItem& item) const;
};

}  // namespace Drevikon::Vozerud::Equipment
