#pragma once
// One equipment item, made from a board element (its config id). Its bonuses follow from its
// slot and tier alone (MorbleEquipmentBonuses), which is why stored items have them recomputed.
#include <cstdint>
#include <memory>
#include <string>

#include "roster/equipment/MorbleEquipmentSlotType.h"

namespace Drevikon::Vozerud::Equipment {

struct MorbleEquipmentItem {
    // Id of the element config the item was made from.
    std::string id;
    std::string name;
    std::string description;
    MorbleEquipmentSlotType slotType = MorbleEquipmentSlotType::Helmet;
    // Tier, 1 to 10 for made items.
    int32_t itemLevel = 4;
    float yieldBonusPercent = 0.0f;
    float luckyProcBonusPercent = 0.0f;
    float durationReductionPercent = 0.0f;
    float dungeonSuccessBonusPercent = 0.0f;
    bool isConsumedOnDispatch = true;

    std::shared_ptr<MorbleEquipmentItem> Clone() const { return std::make_shared<MorbleEquipmentItem>(*this); }
    bool operator==(const MorbleEquipmentItem&) const = default;
};

using MorbleEquipmentItemPtr = std::shared_ptr<MorbleEquipmentItem>;

}  // namespace Drevikon::Vozerud::Equipment
