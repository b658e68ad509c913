#pragma once
// The loadout map the roster service keeps: one loadout per Morble id (exact letter case),
// looked up, used up by a dispatch, stored on the device as one JSON text in the stored
// preference "Morble_Equipped_Loadouts_Json", and replaced whole from a cloud snapshot.
// Entries are never removed one by one. Main thread only.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "roster/equipment/LoadoutJson.h"
#include "roster/equipment/MorbleEquippedLoadout.h"

namespace Drevikon::Vozerud::Equipment {

class MorbleLoadoutStore {
public:
    static constexpr const char* PrefsLoadoutsKey = "Morble_Equipped_Loadouts_Json";

    const std::map<std::string, MorbleEquippedLoadoutPtr>& AllLoadouts() const { return _loadouts; }

    // An empty id gives a new loadout that is not kept; otherwise the kept one, created empty
    // (without saving) on first request. Never null.
    MorbleEquippedLoadoutPtr GetLoadout(std::string_view morbleId);
    // A loadout with a Morble id goes into the map under it and is saved; anything else is ignored.
    void SetLoadout(MorbleEquippedLoadoutPtr loadout);
    // Empties the single-use slots of a kept loadout and saves; without one nothing is saved.
    void ConsumeLoadoutOnDispatch(std::string_view morbleId);

    void LoadLoadouts();
    void SaveLoadouts();
    // Null keeps the map; a list replaces it whole and is stored without marking the game
    // state dirty (the snapshot is where it came from).
    void ApplySnapshotLoadouts(const std::vector<MorbleEquippedLoadoutPtr>* snapshotLoadouts);

    // Set by the roster service once it has started: only then do saves mark the game state dirty.
    void SetInitialized(bool initialized) { _isInitialized = initialized; }
    // Where a stored item's tier comes from (its element config); unset, its stored tier.
    void SetItemTierSource(ItemTierSource tiers) { _tiers = std::move(tiers); }

private:
    // Saved in the stored preference and the cloud snapshot:
    std::map<std::string, MorbleEquippedLoadoutPtr> _loadouts;
    // Not saved:
    bool _isInitialized = false;
    bool _isApplyingSnapshot = false;
    ItemTierSource _tiers;
};

}  // namespace Drevikon::Vozerud::Equipment
