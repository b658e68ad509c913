#pragma once
// Equipment items made from board element kinds: the tier read from the kind's object name,
// which kinds fit which slot (keywords in the object and display names), and the item a kind
// makes for a slot. Plain functions; no board state.
//
// A kind's object name is the name of its asset, which the board's configuration files carry
// as the last part of the kind's icon path ("bakery_04"); a kind without an icon has none.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/config/elements/ElementConfig.h"
#include "roster/equipment/MorbleEquipmentItem.h"

namespace Drevikon::Vozerud::Equipment {

using Blendora::Core::Configs::Elements::ElementConfig;

// The first run of digits (read from each position in turn, so "x12" gives 2) that lies in
// 1..10; 1 when there is none.
int32_t ExtractTierFromName(std::string_view name);
// The name a kind's tier and slot are read from: its asset name ("04_Bread_Roll"), else the
// file name of its icon.
std::string ObjectNameOf(const ElementConfig& config);
// A single-use item for the slot, bonuses by slot and tier; null for no kind or a generator.
MorbleEquipmentItemPtr CreateEquipmentItemFromConfig(const ElementConfig* config, MorbleEquipmentSlotType slot);
// The same for a kind whose names carry one of the slot's keywords; null otherwise.
MorbleEquipmentItemPtr ConvertToEquipmentItem(const ElementConfig* config, MorbleEquipmentSlotType slot);

}  // namespace Drevikon::Vozerud::Equipment
