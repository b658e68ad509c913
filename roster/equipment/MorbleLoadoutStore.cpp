/*
 * Keeps the loadout map and its stored JSON text in step. SetLoadout, a dispatch and a snapshot
 * end in SaveLoadouts, which writes the whole map, not one entry. A loadout taken from GetLoadout
 * can be edited in place, but the edit reaches storage only with the next save.
 */
#include "roster/equipment/MorbleLoadoutStore.h"

#include <exception>

#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "roster/state/GameStateDirtyMarker.h"

namespace Drevikon::Vozerud::Equipment {

MorbleEquippedLoadoutPtr MorbleLoadoutStore::GetLoadout(std::string_view morbleId) {
    if (morbleId.empty()) return std::make_shared<MorbleEquippedLoadout>();
    const std::string id(morbleId);
    auto& slot = _loadouts[id];
    if (!slot) {
        slot = std::make_shared<MorbleEquippedLoadout>();
        slot->morbleId = id;
    }
    return slot;
}

void MorbleLoadoutStore::SetLoadout(MorbleEquippedLoadoutPtr loadout) {
    if (!loadout || loadout->morbleId.empty()) return;
    const std::string id = loadout->morbleId;
    _loadouts[id] = std::move(loadout);
    SaveLoadouts();
}

void MorbleLoadoutStore::ConsumeLoadoutOnDispatch(std::string_view morbleId) {
    // Uses find, not operator[], so that an unknown id adds no entry to the map.
    const auto it = _loadouts.find(std::string(morbleId));
    if (it == _loadouts.end() || !it->second) return;
    it->second->ConsumeAllSingleUse();
    SaveLoadouts();
}

void MorbleLoadoutStore::LoadLoadouts() {
    // Cleared first, so missing or unreadable text leaves an empty map rather than the earlier
    // loadouts.
    _loadouts.clear();
    const std::string text = engine::Prefs::getString(PrefsLoadoutsKey);
    if (text.empty()) return;
    auto stored = ReadStoredLoadouts(text, _tiers);
    if (stored.failure) {
        engine::Log::error("[MorbleInventoryService] Error loading loadouts: " + *stored.failure);
        return;
    }
    _loadouts = std::move(stored.loadouts);
}

void MorbleLoadoutStore::SaveLoadouts() {
    try {
        // The store writes its file at once on every change: this is also the flush.
        engine::Prefs::setString(PrefsLoadoutsKey, WriteStoredLoadouts(_loadouts));
        // Reached only if the write did not throw, so a save that throws does not mark the state
        // dirty.
        if (_isInitialized && !_isApplyingSnapshot) GameStateDirtyMarker::MarkDirty();
    } catch (const std::exception& e) {
        engine::Log::error(std::string("[MorbleInventoryService] Error saving loadouts: ") + e.what());
    }
}

void MorbleLoadoutStore::ApplySnapshotLoadouts(const std::vector<MorbleEquippedLoadoutPtr>* snapshotLoadouts) {
    if (!snapshotLoadouts) return;
    // Resets the flag on every way out, exceptions included; left true, it would stop later saves
    // from marking the state dirty.
    struct ApplyingGuard {
        bool& flag;
        explicit ApplyingGuard(bool& f) : flag(f) { flag = true; }
        ~ApplyingGuard() { flag = false; }
    } guard(_isApplyingSnapshot);
    _loadouts.clear();
    for (const auto& loadout : *snapshotLoadouts) {
        if (!loadout || loadout->morbleId.empty()) continue;
        // The snapshot's objects go into the map as they are, with their items held to the rule.
        SanitizeLoadout(*loadout, _tiers);
        // A later entry with the same id replaces the earlier one.
        _loadouts[loadout->morbleId] = loadout;
    }
    // Must run while guard is alive, as the flag keeps this save from marking the state dirty.
    SaveLoadouts();
}

}  // namespace Drevikon::Vozerud::Equipment
