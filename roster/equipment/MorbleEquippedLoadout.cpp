/*
 * Reads, fills, empties and totals the nine slots of a loadout. Access by enum value goes through
 * slotField, which maps the value to the matching pointer member. The totals are summed afresh
 * from the filled slots on each call, so they follow a change to a shared item at once.
 */
#include "roster/equipment/MorbleEquippedLoadout.h"

#include <algorithm>

namespace Drevikon::Vozerud::Equipment {

MorbleEquipmentItemPtr* MorbleEquippedLoadout::slotField(MorbleEquipmentSlotType slot) {
    switch (slot) {
        case MorbleEquipmentSlotType::Helmet: return &helmet;
        case MorbleEquipmentSlotType::Provisions: return &provisions;
        case MorbleEquipmentSlotType::Armor: return &armor;
        case MorbleEquipmentSlotType::Backpack: return &backpack;
        case MorbleEquipmentSlotType::Gloves: return &gloves;
        case MorbleEquipmentSlotType::Boots: return &boots;
        case MorbleEquipmentSlotType::Rune: return &rune;
        case MorbleEquipmentSlotType::Gem: return &gem;
        case MorbleEquipmentSlotType::Amulet: return &amulet;
    }
    // Reached only by a value cast from outside the enum; GetSlot and SetSlot test for this null.
    return nullptr;
}

MorbleEquipmentItemPtr MorbleEquippedLoadout::GetSlot(MorbleEquipmentSlotType slot) const {
    // The cast lets the const getter reuse slotField; the field is only read, and the returned
    // pointer shares the item.
    auto* field = const_cast<MorbleEquippedLoadout*>(this)->slotField(slot);
    return field ? *field : nullptr;
}

void MorbleEquippedLoadout::SetSlot(MorbleEquipmentSlotType slot, MorbleEquipmentItemPtr item) {
    if (auto* field = slotField(slot)) *field = std::move(item);
}

std::vector<MorbleEquipmentItemPtr> MorbleEquippedLoadout::GetAllEquipped() const {
    std::vector<MorbleEquipmentItemPtr> items;
    for (const auto slot : AllEquipmentSlots)
        if (auto item = GetSlot(slot)) items.push_back(std::move(item));
    return items;
}

void MorbleEquippedLoadout::ConsumeAllSingleUse() {
    for (const auto slot : AllEquipmentSlots) {
        auto* field = slotField(slot);
        // field needs no null test, as AllEquipmentSlots holds valid slots only. reset drops this
        // loadout's reference; other holders keep the item.
        if (*field && (*field)->isConsumedOnDispatch) field->reset();
    }
}

namespace {
template <class Member>
float sumOf(const MorbleEquippedLoadout& loadout, Member member) {
    float total = 0.0f;
    // GetAllEquipped leaves out empty slots, so item is never null here.
    for (const auto& item : loadout.GetAllEquipped()) total += (*item).*member;
    return total;
}
}  // namespace

float MorbleEquippedLoadout::TotalYieldBonus() const { return sumOf(*this, &MorbleEquipmentItem::yieldBonusPercent); }
float MorbleEquippedLoadout::TotalLuckyProcBonus() const {
    return sumOf(*this, &MorbleEquipmentItem::luckyProcBonusPercent);
}
float MorbleEquippedLoadout::TotalDurationReduction() const {
    // Items adding up to 90, say 40 and 50, give 75; a negative sum gives 0.
    return std::clamp(sumOf(*this, &MorbleEquipmentItem::durationReductionPercent), 0.0f, MaxDurationReduction);
}
float MorbleEquippedLoadout::TotalDungeonSuccessBonus() const {
    return sumOf(*this, &MorbleEquipmentItem::dungeonSuccessBonusPercent);
}

}  // namespace Drevikon::Vozerud::Equipment
