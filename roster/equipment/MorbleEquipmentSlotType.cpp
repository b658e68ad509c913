/*
 * Turns an equipment slot into its paired body part or its name, with an answer for out-of-range
 * values too.
 */
#include "roster/equipment/MorbleEquipmentSlotType.h"

#include <string_view>

namespace Drevikon::Vozerud::Equipment {

Model::MorblePartType PairedPartType(MorbleEquipmentSlotType slot) {
    const auto v = static_cast<int32_t>(slot);
    if (v >= 1 && v <= 5) return static_cast<Model::MorblePartType>(v);
    return Model::MorblePartType::Eyes;
}

std::string ToString(MorbleEquipmentSlotType slot) {
    static constexpr std::array<std::string_view, MorbleEquipmentSlotCount> names = {
        "Helmet", "Provisions", "Armor", "Backpack", "Gloves", "Boots", "Rune", "Gem", "Amulet"};
    // Checked before indexing, since a stray value such as 12 would read past the array; it comes
    // back as "12".
    if (!IsValidSlot(slot)) return std::to_string(static_cast<int32_t>(slot));
    return std::string(names[static_cast<size_t>(slot)]);
}

}  // namespace Drevikon::Vozerud::Equipment
