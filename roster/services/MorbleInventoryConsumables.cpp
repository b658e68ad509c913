// MorbleInventoryService: the potions and drinks, and their counts exchanged with the backend
// as deltas against the last synchronised shared inventory.
#include "roster/services/MorbleInventoryService.h"

#include <algorithm>
#include <limits>

#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/text/NumberFormat.h"
#include "roster/labour/LaborShiftService.h"
#include "roster/model/JsonInt32.h"

namespace Drevikon::Vozerud::Services {

using Model::MorbleModelPtr;

namespace {

// Sums and differences below are formed in 64 bits and brought back here, so a result outside the
// int32_t range stops at its limit instead of wrapping: 2147483647 + 1 stays 2147483647.
int32_t saturatedSum(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

// ---- consumables -----------------------------------------------------------------------------

int32_t MorbleInventoryService::GetExpPotionCount(MorbleExpPotionTier tier) const {
    // An invalid tier reads as none owned; the check comes first because TierIndex is used as an
    // array index.
    return IsValidTier(tier) ? _expPotions[TierIndex(tier)] : 0;
}
int32_t MorbleInventoryService::GetEnergyDrinkCount(MorbleEnergyDrinkTier tier) const {
    return IsValidTier(tier) ? _energyDrinks[TierIndex(tier)] : 0;
}
int32_t MorbleInventoryService::ExpPotionsCount() const {
    int64_t sum = 0;
    for (auto count : _expPotions) sum += count;
    return saturatedSum(sum);
}
int32_t MorbleInventoryService::SpeedPotionsCount() const {
    int64_t sum = 0;
    for (auto count : _energyDrinks) sum += count;
    return saturatedSum(sum);
}

// Refusals come before the first change, so false means that no potion was spent. A potion gives
// one level whatever its tier; the EXP value goes only into the log text.
bool MorbleInventoryService::TryUseExpPotion(const MorbleModelPtr& morble, MorbleExpPotionTier tier) {
    if (!morble || !IsValidTier(tier) || _expPotions[TierIndex(tier)] <= 0) return false;
    if (morble->stage >= MaxLevel) {
        engine::Log::warning("[MorbleInventoryService] " + morble->name + " is already at maximum level (Lv. 60)!");
        return false;
    }
    --_expPotions[TierIndex(tier)];
    ++morble->stage;
    // Kept: the next gather rebuilds this Morble from its source at its old level.
    _potionLevels[morble->id] = morble->stage;
    SavePotionLevels();
    SavePotions();
    OnMorbleUpdated.raise(morble);
    engine::Log::info(engine::formatString("<color=cyan>[MorbleInventoryService]</color> {0} leveled up to Lv. {1} using {2} (+{3} EXP)!",
                                           morble->name, morble->stage, ExpPotionNames[TierIndex(tier)],
                                           ExpPotionValues[TierIndex(tier)]));
    return true;
}

// Takes the first tier in stock, in the order of AllExpPotionTiers, and returns that attempt's
// result: if the Morble is null or at maximum level, no other tier is tried.
bool MorbleInventoryService::TryUseExpPotion(const MorbleModelPtr& morble) {
    for (auto tier : AllExpPotionTiers)
        if (_expPotions[TierIndex(tier)] > 0) return TryUseExpPotion(morble, tier);
    return false;
}

bool MorbleInventoryService::TryUseEnergyDrink(std::string_view morbleId, MorbleEnergyDrinkTier tier) {
    if (morbleId.empty() || !IsValidTier(tier) || _energyDrinks[TierIndex(tier)] <= 0) return false;
    auto* labour = Labor::LaborShiftService::Instance();
    if (!labour || !labour->IsMorbleWorking(morbleId)) return false;
    const float seconds = EnergyDrinkReductionSeconds[TierIndex(tier)];
    // The drink is deducted only after the shift has accepted the reduction, so a refused one
    // costs nothing.
    if (!labour->TryReduceShiftDuration(morbleId, seconds)) return false;
    --_energyDrinks[TierIndex(tier)];
    SavePotions();
    engine::Log::info(engine::formatString("<color=cyan>[MorbleInventoryService]</color> Used {0} on {1} (-{2}s).",
                                           EnergyDrinkNames[TierIndex(tier)], morbleId, seconds));
    return true;
}

bool MorbleInventoryService::TryUseSpeedPotion(std::string_view morbleId) {
    for (auto tier : AllEnergyDrinkTiers)
        if (_energyDrinks[TierIndex(tier)] > 0) return TryUseEnergyDrink(morbleId, tier);
    return false;
}

void MorbleInventoryService::AddExpPotions(MorbleExpPotionTier tier, int32_t count) {
    if (count <= 0 || !IsValidTier(tier)) return;
    auto& stock = _expPotions[TierIndex(tier)];
    // The stock is widened before the addition, since an int32_t sum could overflow. A stock of
    // 2147483640 plus 10 ends at 2147483647, and the log shows that total because stock refers to
    // the array entry.
    stock = saturatedSum(int64_t{stock} + count);
    SavePotions();
    engine::Log::info(engine::formatString("<color=cyan>[MorbleInventoryService]</color> Added {0} {1} EXP potions. Total: {2}",
                                           count, ExpPotionNames[TierIndex(tier)], stock));
}

void MorbleInventoryService::AddEnergyDrinks(MorbleEnergyDrinkTier tier, int32_t count) {
    if (count <= 0 || !IsValidTier(tier)) return;
    auto& stock = _energyDrinks[TierIndex(tier)];
    stock = saturatedSum(int64_t{stock} + count);
    SavePotions();
    engine::Log::info(engine::formatString("<color=cyan>[MorbleInventoryService]</color> Added {0} {1} Energy Drinks. Total: {2}",
                                           count, EnergyDrinkNames[TierIndex(tier)], stock));
}

// Sets an absolute count, storing a negative one as 0. The synchronised baseline stays as it was,
// so the difference goes out as a delta at the next ExportDeltas.
void MorbleInventoryService::SetExpPotionCount(MorbleExpPotionTier tier, int32_t count) {
    if (!IsValidTier(tier)) return;
    _expPotions[TierIndex(tier)] = std::max(count, 0);
    SavePotions();
}

void MorbleInventoryService::SetEnergyDrinkCount(MorbleEnergyDrinkTier tier, int32_t count) {
    if (!IsValidTier(tier)) return;
    _energyDrinks[TierIndex(tier)] = std::max(count, 0);
    SavePotions();
}

// A null or empty favourite list and a negative count each leave the current value alone. A count
// that is given goes to one tier, and the other tiers keep theirs.
void MorbleInventoryService::ApplySnapshotData(const std::vector<std::string>* favoriteIds, int32_t expPotions,
                                               int32_t speedPotions) {
    // While this is set, MayMarkDirty answers false, so the two saves below do not mark the game
    // state dirty with values that came from a snapshot. It has to stay set until both have run.
    _isApplyingSnapshot = true;
    if (favoriteIds && !favoriteIds->empty()) {
        _favoriteIds.clear();
        for (const auto& id : *favoriteIds)
            if (!id.empty()) _favoriteIds.insert(id);
        RebuildFavoriteLookup();
        SaveFavorites();
    }
    if (expPotions >= 0) _expPotions[TierIndex(MorbleExpPotionTier::Small)] = expPotions;
    if (speedPotions >= 0) _energyDrinks[TierIndex(MorbleEnergyDrinkTier::Drink1h)] = speedPotions;
    SavePotions();
    _isApplyingSnapshot = false;
    OnFavoritesChanged.raise();
    OnPotionsChanged.raise();
}

// ---- shared-inventory delta protocol -------------------------------------------------------

int32_t* MorbleInventoryService::countOf(std::string_view catalogId) {
    // One index serves both lists, as potions and drinks have the same number of tiers. The
    // pointer leads into the live arrays, so a write through it changes the stock without saving
    // or raising an event; an unknown id gives nullptr.
    for (size_t i = 0; i < ConsumableTierCount; ++i) {
        if (ExpPotionCatalogIds[i] == catalogId) return &_expPotions[i];
        if (EnergyDrinkCatalogIds[i] == catalogId) return &_energyDrinks[i];
    }
    return nullptr;
}

int32_t MorbleInventoryService::countValue(std::string_view catalogId) const {
    // countOf is not const because other callers write through its pointer; here the count is only
    // read.
    const int32_t* count = const_cast<MorbleInventoryService*>(this)->countOf(catalogId);
    return count ? *count : 0;
}

namespace {
// Visits the potion ids before the drink ids. The exchange methods below walk this same list, so
// what they write and what they read back cover the same keys.
template <class F>
void forEachCatalogId(F f) {
    for (auto id : ExpPotionCatalogIds) f(std::string(id));
    for (auto id : EnergyDrinkCatalogIds) f(std::string(id));
}

// The eight counts an object gives (missing: 0), or nothing when one cannot be read.
std::optional<std::unordered_map<std::string, int32_t>> readCounts(const nlohmann::ordered_json& object, std::string& why) {
    if (!object.is_object()) {
        why = "the shared inventory is not an object";
        return std::nullopt;
    }
    std::unordered_map<std::string, int32_t> counts;
    bool ok = true;
    forEachCatalogId([&](const std::string& id) {
        // The walk cannot be stopped from inside the callback, so after the first unreadable entry
        // the rest are passed over and why keeps naming that entry.
        if (!ok) return;
        const auto it = object.find(id);
        // An id the object lacks still gets an entry, so the callers' at(id) finds each catalogue
        // id.
        if (it == object.end() || it->is_null()) {
            counts[id] = 0;
            return;
        }
        if (auto value = Model::JsonToInt32(*it)) counts[id] = *value;
        else {
            ok = false;
            why = "\"" + id + "\" is not a 32-bit integer";
        }
    });
    if (!ok) return std::nullopt;
    return counts;
}
}  // namespace

bool MorbleInventoryService::LoadLocalConsumables() {
    // Parses without exceptions: broken text gives a discarded value, which is not an object and
    // ends in false.
    const auto copy = nlohmann::ordered_json::parse(engine::Prefs::getString(LocalConsumablesKey), nullptr, false);
    if (!copy.is_object()) return false;
    std::string why;
    const auto counts = readCounts(copy, why);
    if (!counts) return false;
    // Written only after the whole copy has been read, so a failure leaves in place the start
    // counts LoadPotions has just set. Negative numbers become 0.
    forEachCatalogId([&](const std::string& id) { *countOf(id) = std::max(0, counts->at(id)); });
    return true;
}

void MorbleInventoryService::ExportToSharedInventory(nlohmann::ordered_json* sharedInventory) const {
    if (!sharedInventory) return;
    // Writes the current counts, not differences, and sets only its own ids, leaving other keys of
    // the object as they are.
    forEachCatalogId([&](const std::string& id) { (*sharedInventory)[id] = countValue(id); });
}

void MorbleInventoryService::ExportDeltas(nlohmann::ordered_json* deltas) {
    if (!deltas) return;
    forEachCatalogId([&](const std::string& id) {
        // The change since the last synchronised count: 10 then and 7 now gives -3. The same
        // number is remembered as in flight, because the count may move again before
        // AcknowledgeDeltas runs; another export before that overwrites it. The baseline does not
        // move yet.
        const int32_t change = saturatedSum(int64_t{countValue(id)} - LastSynced(id));
        (*deltas)[id] = change;
        _inFlightSharedItemDeltas[id] = change;
    });
}

bool MorbleInventoryService::AcknowledgeDeltas(const nlohmann::ordered_json* serverSharedInventory) {
    if (!serverSharedInventory) {
        // An answer without an inventory takes the sent deltas as accepted, so the baseline moves
        // by what was sent: 10 with -3 in flight becomes 7. The counts stay, and anything used
        // since the export shows up in the next delta.
        for (const auto& [id, delta] : _inFlightSharedItemDeltas) _lastSyncedSharedItems[id] = saturatedSum(int64_t{LastSynced(id)} + delta);
        _inFlightSharedItemDeltas.clear();
        return true;
    }
    std::string why;
    const auto server = readCounts(*serverSharedInventory, why);
    if (!server) {
        // Nothing is taken; the next exchange measures the whole change again.
        engine::Log::error("[MorbleInventoryService] The backend's shared inventory was refused: " + why);
        _inFlightSharedItemDeltas.clear();
        return false;
    }
    forEachCatalogId([&](const std::string& id) {
        int32_t* count = countOf(id);
        const int64_t inFlight = _inFlightSharedItemDeltas.contains(id) ? _inFlightSharedItemDeltas[id] : 0;
        // Used or earned while the exchange was under way: kept on top of the backend's count.
        const int64_t sinceExport = int64_t{*count} - (int64_t{LastSynced(id)} + inFlight);
        // If more was used meanwhile than the backend now grants, the stock is held at 0, while
        // the baseline still takes the backend's own number.
        const int32_t serverCount = server->at(id);
        *count = saturatedSum(std::max<int64_t>(int64_t{serverCount} + sinceExport, 0));
        _lastSyncedSharedItems[id] = serverCount;
    });
    _inFlightSharedItemDeltas.clear();
    OnPotionsChanged.raise();
    return true;
}

// Replaces the local counts outright, unlike AcknowledgeDeltas: changes not yet exported are
// dropped, and count and baseline become equal, so the next delta starts from 0. A null or refused
// object changes nothing.
bool MorbleInventoryService::ImportFromSharedInventory(const nlohmann::ordered_json* sharedInventory) {
    if (!sharedInventory) return false;
    std::string why;
    const auto counts = readCounts(*sharedInventory, why);
    if (!counts) {
        engine::Log::error("[MorbleInventoryService] The shared inventory was refused: " + why);
        return false;
    }
    forEachCatalogId([&](const std::string& id) {
        *countOf(id) = counts->at(id);
        _lastSyncedSharedItems[id] = counts->at(id);
        _inFlightSharedItemDeltas.erase(id);
    });
    OnPotionsChanged.raise();
    return true;
}

// Moves only the baseline and leaves the local counts, so the next export carries the whole
// difference: 5 held against a backend count of 2 sends 3. A null inventory sets the baseline to
// 0, and the full counts go out.
bool MorbleInventoryService::RebaseSharedInventory(const nlohmann::ordered_json* serverSharedInventory) {
    std::optional<std::unordered_map<std::string, int32_t>> server;
    if (serverSharedInventory) {
        std::string why;
        server = readCounts(*serverSharedInventory, why);
        if (!server) {
            engine::Log::error("[MorbleInventoryService] The backend's shared inventory was refused: " + why);
            return false;
        }
    }
    forEachCatalogId([&](const std::string& id) { _lastSyncedSharedItems[id] = server ? server->at(id) : 0; });
    _inFlightSharedItemDeltas.clear();
    return true;
}

int32_t MorbleInventoryService::LastSynced(std::string_view catalogId) const {
    const auto it = _lastSyncedSharedItems.find(std::string(catalogId));
    // An item not synchronised yet has a baseline of 0, so its full count is its first delta.
    return it == _lastSyncedSharedItems.end() ? 0 : it->second;
}

std::optional<int32_t> MorbleInventoryService::InFlight(std::string_view catalogId) const {
    const auto it = _inFlightSharedItemDeltas.find(std::string(catalogId));
    // No value means that no delta is waiting for an answer. That differs from a delta of 0, which
    // ExportDeltas records too.
    if (it == _inFlightSharedItemDeltas.end()) return std::nullopt;
    return it->second;
}

}  // namespace Drevikon::Vozerud::Services
