#pragma once
// The nine equipment slots and the body part each one pairs with (direct equipping, labour
// preview): slots 1 to 5 pair with the part type of the same number, every other with Eyes.
#include <array>
#include <cstdint>
#include <string>

#include "roster/model/MorblePartType.h"

namespace Drevikon::Vozerud::Equipment {

enum class MorbleEquipmentSlotType : int32_t {
    Helmet = 0,
    Provisions = 1,
    Armor = 2,
    Backpack = 3,
    Gloves = 4,
    Boots = 5,
    Rune = 6,
    Gem = 7,
    Amulet = 8,
};

inline constexpr int MorbleEquipmentSlotCount = 9;

inline constexpr std::array<MorbleEquipmentSlotType, MorbleEquipmentSlotCount> AllEquipmentSlots = {
    MorbleEquipmentSlotType::Helmet, MorbleEquipmentSlotType::Provisions, MorbleEquipmentSlotType::Armor,
    MorbleEquipmentSlotType::Backpack, MorbleEquipmentSlotType::Gloves, MorbleEquipmentSlotType::Boots,
    MorbleEquipmentSlotType::Rune, MorbleEquipmentSlotType::Gem, MorbleEquipmentSlotType::Amulet};

inline constexpr bool IsValidSlot(MorbleEquipmentSlotType slot) {
    const auto v = static_cast<int32_t>(slot);
    return v >= 0 && v < MorbleEquipmentSlotCount;
}

Model::MorblePartType PairedPartType(MorbleEquipmentSlotType slot);
std::string ToString(MorbleEquipmentSlotType slot);

}  // namespace Drevikon::Vozerud::Equipment
