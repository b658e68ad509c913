#include "roster/equipment/LoadoutJson.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "core/utils/JsonMembers.h"
#include "roster/equipment/MorbleEquipmentBonuses.h"
#include "roster/model/JsonInt32.h"

namespace Drevikon::Vozerud::Equipment {

using Json = nlohmann::ordered_json;
using Blendora::Core::Utils::JsonRecordReader;
using Blendora::Core::Utils::LoadoutMembers;

namespace {

constexpr std::array<const char*, MorbleEquipmentSlotCount> SlotKeys = {
    "helmet", "provisions", "armor", "backpack", "gloves", "boots", "rune", "gem", "amulet"};

// A float written with the digits that read back as the same float ("1.5", not 1.5000000xx).
Json floatJson(float value) { return Model::ShortestFloatAsDouble(value); }

MorbleEquipmentItemPtr itemFromJson(const Json& value) {
    if (!value.is_object()) return nullptr;
    auto item = std::make_shared<MorbleEquipmentItem>();
    std::string unused;  // a damaged member reads as absent, so nothing stops the item
    JsonRecordReader r(value, "", unused, LoadoutMembers);
    r.text("id", item->id);
    r.text("name", item->name);
    r.text("description", item->description);
    r.enumeration("slotType", item->slotType);
    r.int32("itemLevel", item->itemLevel);
    // Bonuses and the single-use flag are not read: SanitizeLoadout sets them by the rule, as
    // it sets the slot from where the item sits.
    return item;
}

}  // namespace

Json ItemToJson(const MorbleEquipmentItem& item) {
    Json out;
    out["id"] = item.id;
    out["name"] = item.name;
    out["description"] = item.description;
    out["slotType"] = static_cast<int32_t>(item.slotType);
    out["itemLevel"] = item.itemLevel;
    out["yieldBonusPercent"] = floatJson(item.yieldBonusPercent);
    out["luckyProcBonusPercent"] = floatJson(item.luckyProcBonusPercent);
    out["durationReductionPercent"] = floatJson(item.durationReductionPercent);
    out["dungeonSuccessBonusPercent"] = floatJson(item.dungeonSuccessBonusPercent);
    out["isConsumedOnDispatch"] = item.isConsumedOnDispatch;
    return out;
}

Json LoadoutToJson(const MorbleEquippedLoadout& loadout) {
    Json out;
    out["morbleId"] = loadout.morbleId;
    for (const auto slot : AllEquipmentSlots) {
        const auto item = loadout.GetSlot(slot);
        out[SlotKeys[static_cast<size_t>(slot)]] = item ? ItemToJson(*item) : Json(nullptr);
    }
    out["TotalYieldBonus"] = floatJson(loadout.TotalYieldBonus());
    out["TotalLuckyProcBonus"] = floatJson(loadout.TotalLuckyProcBonus());
    out["TotalDurationReduction"] = floatJson(loadout.TotalDurationReduction());
    out["TotalDungeonSuccessBonus"] = floatJson(loadout.TotalDungeonSuccessBonus());
    return out;
}

void SanitizeLoadout(MorbleEquippedLoadout& loadout, const ItemTierSource& tiers) {
    for (const auto slot : AllEquipmentSlots) {
        const auto item = loadout.GetSlot(slot);
        if (!item) continue;
        std::optional<int32_t> tier;
        if (tiers && !item->id.empty()) tier = tiers(item->id);
        item->itemLevel = std::clamp(tier.value_or(item->itemLevel), MinItemTier, MaxItemTier);
        item->slotType = slot;
        // Every item the game makes is used up by a dispatch.
        item->isConsumedOnDispatch = true;
        MorbleEquipmentBonuses::For(slot, item->itemLevel).ApplyTo(*item);
    }
}

MorbleEquippedLoadoutPtr LoadoutFromJson(const Json& value, const ItemTierSource& tiers) {
    if (!value.is_object()) return nullptr;
    auto loadout = std::make_shared<MorbleEquippedLoadout>();
    std::string unused;
    JsonRecordReader r(value, "", unused, LoadoutMembers);
    r.text("morbleId", loadout->morbleId);
    // An id stored as a whole number reads as its digits.
    if (const Json* id = r.member("morbleId"); id && id->is_number_integer()) loadout->morbleId = id->dump();
    for (const auto slot : AllEquipmentSlots)
        if (const Json* item = r.member(SlotKeys[static_cast<size_t>(slot)])) loadout->SetSlot(slot, itemFromJson(*item));
    SanitizeLoadout(*loadout, tiers);
    return loadout;
}

std::string WriteStoredLoadouts(const std::map<std::string, MorbleEquippedLoadoutPtr>& loadouts) {
    Json out = Json::object();
    for (const auto& [id, loadout] : loadouts) out[id] = loadout ? LoadoutToJson(*loadout) : Json(nullptr);
    return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

StoredLoadouts ReadStoredLoadouts(std::string_view text, const ItemTierSource& tiers) {
    StoredLoadouts result;
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return result;
    const Json root = Json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded()) {
        result.failure = "the stored loadouts are not JSON";
        return result;
    }
    if (text[first] == '[') {
        if (!root.is_array()) return result;
        for (const Json& entry : root) {
            auto loadout = LoadoutFromJson(entry, tiers);
            if (loadout && !loadout->morbleId.empty()) result.loadouts[loadout->morbleId] = std::move(loadout);
        }
        return result;
    }
    if (!root.is_object()) {
        if (!root.is_null()) result.failure = "the stored loadouts are neither an object nor an array";
        return result;
    }
    for (const auto& member : root.items()) {
        auto loadout = LoadoutFromJson(member.value(), tiers);
        if (!loadout) continue;
        if (loadout->morbleId.empty()) loadout->morbleId = member.key();
        result.loadouts[member.key()] = std::move(loadout);
    }
    return result;
}

}  // namespace Drevikon::Vozerud::Equipment
