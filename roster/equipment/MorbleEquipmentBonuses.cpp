#include "roster/equipment/MorbleEquipmentBonuses.h"

#include <algorithm>

namespace Drevikon::Vozerud::Equipment {

MorbleEquipmentBonuses MorbleEquipmentBonuses::For(MorbleEquipmentSlotType slot, int32_t tier) {
    const float t = static_cast<float>(tier);
    MorbleEquipmentBonuses b;
    switch (slot) {
        case MorbleEquipmentSlotType::Helmet:
            b.yieldBonusPercent = 5.0f * t;
            break;
        case MorbleEquipmentSlotType::Provisions:
            b.luckyProcBonusPercent = t;
            b.durationReductionPercent = std::clamp(3.0f * t, 5.0f, 50.0f);
            break;
        case MorbleEquipmentSlotType::Armor:
            b.yieldBonusPercent = 2.0f * t;
            b.dungeonSuccessBonusPercent = 3.0f * t;
            break;
        case MorbleEquipmentSlotType::Backpack:
            b.yieldBonusPercent = 4.0f * t;
            b.luckyProcBonusPercent = t;
            break;
        case MorbleEquipmentSlotType::Gloves:
            b.yieldBonusPercent = 2.0f * t;
            b.luckyProcBonusPercent = 1.5f * t;
            break;
        case MorbleEquipmentSlotType::Boots:
            b.durationReductionPercent = std::clamp(2.5f * t, 5.0f, 40.0f);
            b.dungeonSuccessBonusPercent = 2.0f * t;
            break;
        case MorbleEquipmentSlotType::Rune:
            b.yieldBonusPercent = 4.0f * t;
            b.luckyProcBonusPercent = 1.5f * t;
            break;
        case MorbleEquipmentSlotType::Gem:
            b.luckyProcBonusPercent = 2.0f * t;
            break;
        case MorbleEquipmentSlotType::Amulet:
            b.yieldBonusPercent = 3.0f * t;
            b.dungeonSuccessBonusPercent = 4.0f * t;
            break;
    }
    return b;
}

void MorbleEquipmentBonuses::ApplyTo(MorbleEquipmentItem& item) const {
    item.yieldBonusPercent = yieldBonusPercent;
    item.luckyProcBonusPercent = luckyProcBonusPercent;
    item.durationReductionPercent = durationReductionPercent;
    item.dungeonSuccessBonusPercent = dungeonSuccessBonusPercent;
}

}  // namespace Drevikon::Vozerud::Equipment
