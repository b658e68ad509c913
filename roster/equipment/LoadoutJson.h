#pragma once
// The stored form of loadouts, shared by the device's stored preference and the cloud
// snapshot: a loadout object has "morbleId", the nine slots (null when empty) and the four
// totals, which are written for readers but never read back. Items carry "id", "name",
// "description", "slotType", "itemLevel", the four bonus percents and "isConsumedOnDispatch".
//
// Read items are never trusted: their slot is the slot they sit in, their tier is the one the
// tier source gives for their config id (else their stored tier, held to 1..10), they are
// single-use like every made item, and their bonuses are recomputed from slot and tier.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "roster/equipment/MorbleEquippedLoadout.h"

namespace Drevikon::Vozerud::Equipment {

// The tier of an element config by its id; nothing when the config is unknown.
using ItemTierSource = std::function<std::optional<int32_t>(std::string_view configId)>;

nlohmann::ordered_json ItemToJson(const MorbleEquipmentItem& item);
nlohmann::ordered_json LoadoutToJson(const MorbleEquippedLoadout& loadout);
// Nothing when the value is not an object.
MorbleEquippedLoadoutPtr LoadoutFromJson(const nlohmann::ordered_json& value, const ItemTierSource& tiers = {});

// Slot, tier, single use and bonuses set as the rule gives them.
void SanitizeLoadout(MorbleEquippedLoadout& loadout, const ItemTierSource& tiers = {});

// The stored preference's text: one object member per map entry, named by the Morble id.
std::string WriteStoredLoadouts(const std::map<std::string, MorbleEquippedLoadoutPtr>& loadouts);

struct StoredLoadouts {
    std::map<std::string, MorbleEquippedLoadoutPtr> loadouts;
    // Set when the text could not be read; loadouts is then empty.
    std::optional<std::string> failure;
};
// Reads the object form, or a JSON array of loadout objects (keyed by their morbleId).
StoredLoadouts ReadStoredLoadouts(std::string_view text, const ItemTierSource& tiers = {});

}  // namespace Drevikon::Vozerud::Equipment
