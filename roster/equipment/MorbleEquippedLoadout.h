#pragma once
// One Morble's loadout: nine slots, each holding at most one item, and the bonus totals the
// labour service and the preview read. Loadouts and items are shared objects: the loadout map,
// the screens and the cloud snapshot hold the same ones.
#include <memory>
#include <string>
#include <vector>

#include "roster/equipment/MorbleEquipmentItem.h"

namespace Drevikon::Vozerud::Equipment {

struct MorbleEquippedLoadout {
    static constexpr float MaxDurationReduction = 75.0f;

    std::string morbleId;
    MorbleEquipmentItemPtr helmet, provisions, armor, backpack, gloves, boots, rune, gem, amulet;

    // Null for an empty slot or a value outside 0 to 8.
    MorbleEquipmentItemPtr GetSlot(MorbleEquipmentSlotType slot) const;
    // A value outside 0 to 8 changes nothing.
    void SetSlot(MorbleEquipmentSlotType slot, MorbleEquipmentItemPtr item);
    void ClearSlot(MorbleEquipmentSlotType slot) { SetSlot(slot, nullptr); }
    // The filled slots, Helmet to Amulet.
    std::vector<MorbleEquipmentItemPtr> GetAllEquipped() const;
    // Empties every slot whose item is used up by a dispatch.
    void ConsumeAllSingleUse();

    float TotalYieldBonus() const;
    float TotalLuckyProcBonus() const;
    // Clamped to 0..75.
    float TotalDurationReduction() const;
    float TotalDungeonSuccessBonus() const;

private:
    MorbleEquipmentItemPtr* slotField(MorbleEquipmentSlotType slot);
};

using MorbleEquippedLoadoutPtr = std::shared_ptr<MorbleEquippedLoadout>;

}  // namespace Drevikon::Vozerud::Equipment
