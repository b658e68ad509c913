#pragma once
// The player's Vozerud and their consumables for the whole run. The roster is gathered from
// the nine built-in starters, the Vozerud the backend has unlocked ("get_player_unlocked_vozerud")
// and the Vozerud the player's wallet owns (first page at once, the critical ones by id, the
// rest streamed in the background). Also kept here: favourites, the counts of four tiers of EXP
// potions and of energy drinks, the loadouts (MorbleLoadoutStore) and the roster side of the
// shared-inventory delta protocol.
//
// A scene singleton kept across scene loads: a second copy destroys its own object. Gathers may
// overlap; each has a generation and only the newest that finished sets the roster, so a slow
// stale gather never replaces a newer one. Main thread only.
//
// Persisted on the device: favourites, loadouts and the levels potions gave (stored
// preferences); potion and drink counts come from their start counts and the cloud. The
// sandbox session has no cloud: there the counts are also kept in a local stored preference.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/utils/Event.h"
#include "engine/scene/Component.h"
#include "engine/tasks/Task.h"
#include "engine/tasks/Tasks.h"
#include "roster/equipment/MorbleLoadoutStore.h"
#include "roster/labour/LaborRandom.h"
#include "roster/model/MorbleCollectionSO.h"
#include "roster/model/OrdinalIgnoreCase.h"
#include "roster/services/MorbleConsumables.h"

namespace engine::backend {
class BackendClient;
}
namespace Blendora::Core::Configs::Elements {
class ElementConfig;
}

namespace Drevikon::Vozerud::Services {

class MorbleInventoryService : public engine::Component {
public:
    static constexpr const char* PrefsFavoritesKey = "Morble_Favorite_Ids_List";
    static constexpr const char* PrefsExpPotionsKey = "Morble_Exp_Potions_Count";
    static constexpr const char* PrefsSpeedPotionsKey = "Morble_Speed_Potions_Count";
    static constexpr const char* PrefsLoadoutsKey = Equipment::MorbleLoadoutStore::PrefsLoadoutsKey;
    // The levels potions gave, by Morble id: the gather rebuilds Morbles from their sources.
    static constexpr const char* PrefsPotionLevelsKey = "Morble_Potion_Levels_Json";
    // The sandbox session's own copy of the potion and drink counts (catalogue id -> count).
    static constexpr const char* LocalConsumablesKey = "Pellucine_Local_Consumables";
    static constexpr int32_t MaxLevel = 60;
    static constexpr int32_t FirstPageSize = 100;
    static constexpr int32_t CriticalBatchSize = 50;

    // What the roster asks of the account service, which lives above it.
    struct AccountLink {
        // The backend client while signed in, else null.
        std::function<engine::backend::BackendClient*()> signedInBackend;
        // The profile's Kavrin wallet address (the session's profile when the first is empty).
        std::function<std::string()> kavrinAddress;
    };
    static void SetAccountLink(AccountLink link);

    static MorbleInventoryService* Instance();
    static void SetInstanceForTesting(MorbleInventoryService* instance);

    // Roster.
    Model::MorbleCollectionSO& MorbleCollection() { return *_morbleCollection; }
    void SetMorbleCollection(std::shared_ptr<Model::MorbleCollectionSO> collection);
    std::vector<Model::MorbleModelPtr> AllVozerud() const;
    // The same Vozerud without a copy, for a pass over all of them (valid until the roster
    // changes).
    std::span<const Model::MorbleModelPtr> VozerudView() const;
    Model::MorbleModelPtr GetMorble(std::string_view id) const;
    engine::Task<> RefreshVozerudFromCloudAsync();
    // Starts a gather owned by this component (cancelled with it).
    void StartGather();
    // The account service reports each change; one with a session starts a gather.
    void HandleAuthStateChanged(bool hasSession);
    std::vector<Model::MorbleModelPtr> GetFilteredAndSortedVozerud(std::string_view searchQuery, std::string_view classFilter,
                                                                   std::string_view sortBy, bool onlyFavorites) const;

    // Favourites (exact ids).
    bool IsFavorite(std::string_view morbleId) const;
    void ToggleFavorite(std::string_view morbleId);
    const std::set<std::string, std::less<>>& FavoriteIds() const { return _favoriteIds; }

    // Consumables.
    int32_t GetExpPotionCount(MorbleExpPotionTier tier) const;
    int32_t GetEnergyDrinkCount(MorbleEnergyDrinkTier tier) const;
    int32_t ExpPotionsCount() const;
    int32_t SpeedPotionsCount() const;
    bool TryUseExpPotion(const Model::MorbleModelPtr& morble, MorbleExpPotionTier tier);
    bool TryUseExpPotion(const Model::MorbleModelPtr& morble);
    bool TryUseEnergyDrink(std::string_view morbleId, MorbleEnergyDrinkTier tier);
    bool TryUseSpeedPotion(std::string_view morbleId);
    void AddExpPotions(MorbleExpPotionTier tier, int32_t count);
    void AddExpPotions(int32_t count) { AddExpPotions(MorbleExpPotionTier::Small, count); }
    void AddEnergyDrinks(MorbleEnergyDrinkTier tier, int32_t count);
    void AddSpeedPotions(int32_t count) { AddEnergyDrinks(MorbleEnergyDrinkTier::Drink1h, count); }
    void SetExpPotionCount(MorbleExpPotionTier tier, int32_t count);
    void SetEnergyDrinkCount(MorbleEnergyDrinkTier tier, int32_t count);

    // Cloud state. A null list leaves the favourites; a count below 0 leaves its tier.
    void ApplySnapshotData(const std::vector<std::string>* favoriteIds, int32_t expPotions, int32_t speedPotions);

    // Shared-inventory delta protocol (the eight catalogue ids). Imports and acknowledgements
    // check the whole object first: a value that is no 32-bit integer refuses it (false, logged)
    // before anything is applied. An acknowledgement with the backend's counts keeps what was
    // used or earned since the export: count = server + count - (last synced + in flight).
    void ExportToSharedInventory(nlohmann::ordered_json* sharedInventory) const;
    void ExportDeltas(nlohmann::ordered_json* deltas);
    bool AcknowledgeDeltas(const nlohmann::ordered_json* serverSharedInventory);
    bool ImportFromSharedInventory(const nlohmann::ordered_json* sharedInventory);
    // After an exchange whose outcome is unknown: the backend's counts (none: 0) become the
    // last-synced ones; the counts here stay and nothing is in flight. False for a refused object.
    bool RebaseSharedInventory(const nlohmann::ordered_json* serverSharedInventory);
    int32_t LastSynced(std::string_view catalogId) const;
    std::optional<int32_t> InFlight(std::string_view catalogId) const;

    // Loadouts (MorbleLoadoutStore).
    const std::map<std::string, Equipment::MorbleEquippedLoadoutPtr>& AllLoadouts() const { return _loadouts.AllLoadouts(); }
    Equipment::MorbleEquippedLoadoutPtr GetLoadout(std::string_view morbleId) { return _loadouts.GetLoadout(morbleId); }
    void SetLoadout(Equipment::MorbleEquippedLoadoutPtr loadout) { _loadouts.SetLoadout(std::move(loadout)); }
    void ConsumeLoadoutOnDispatch(std::string_view morbleId) { _loadouts.ConsumeLoadoutOnDispatch(morbleId); }
    void ApplySnapshotLoadouts(const std::vector<Equipment::MorbleEquippedLoadoutPtr>* loadouts) {
        _loadouts.ApplySnapshotLoadouts(loadouts);
    }
    void LoadLoadouts() { _loadouts.LoadLoadouts(); }
    void SaveLoadouts() { _loadouts.SaveLoadouts(); }

    // Equipment made from board elements. Equipping takes the element (storage first, then an
    // unblocked board cell) before the item goes in, and fails when none is owned; an item it
    // replaces goes back. Unequipping gives the element back to storage, else a free board
    // cell; with no room anywhere it is refused (false, `message` says why) and the item stays.
    bool EquipItem(std::string_view morbleId, Equipment::MorbleEquipmentSlotType slot, Equipment::MorbleEquipmentItemPtr item,
                   std::string* message = nullptr);
    bool UnequipItem(std::string_view morbleId, Equipment::MorbleEquipmentSlotType slot, std::string* message = nullptr);
    // One candidate per element kind owned, storage first, then unblocked board elements.
    std::vector<Equipment::MorbleEquipmentItemPtr> GetAvailableEquipmentForSlot(Equipment::MorbleEquipmentSlotType slot) const;
    static Equipment::MorbleEquipmentItemPtr CreateEquipmentItemFromConfig(
        const Blendora::Core::Configs::Elements::ElementConfig* config, Equipment::MorbleEquipmentSlotType slot);
    static Equipment::MorbleEquipmentItemPtr ConvertToEquipmentItem(const Blendora::Core::Configs::Elements::ElementConfig* config,
                                                                    Equipment::MorbleEquipmentSlotType slot);
    static int32_t ExtractTierFromName(std::string_view name);
    // Developer tool: the first candidate of every slot, no element taken.
    void EquipFullTestSet(std::string_view morbleId);
    // The best tool (from the fourth kind on) of the chain the slot's paired part works with;
    // an item it replaces goes back like EquipItem's.
    bool TryDirectEquipFromStorageOrBoard(const Model::MorbleModel* morble, Equipment::MorbleEquipmentSlotType slotType,
                                          std::string& equippedItemName);

    // Sandbox: keep the potion and drink counts in LocalConsumablesKey too, and start from them
    // instead of the start counts. Set before the service wakes.
    void SetKeepsLocalCopy(bool keep) { _keepsLocalCopy = keep; }

    // Generated parts' stages come from here (tests pin them).
    void SetRandom(std::shared_ptr<Labor::ILaborRandom> random);
    bool IsInitialized() const { return _isInitialized; }
    // Runs once; wake runs it. Public for hosts that drive the service by hand.
    void Initialize();

    Blendora::Core::Utils::Event<> OnFavoritesChanged;
    // One Morble changed; null: the whole roster.
    Blendora::Core::Utils::Event<Model::MorbleModelPtr> OnMorbleUpdated;
    Blendora::Core::Utils::Event<> OnPotionsChanged;

protected:
    void awake() override;
    void onDestroy() override;

private:
    struct CatalogItem;
    // The account link the root set (SetAccountLink).
    static const AccountLink& Account();
    void LoadFavorites();
    void RebuildFavoriteLookup();
    void LoadPotions();
    void LoadVozerud();
    void LoadPotionLevels();
    void SaveFavorites();
    void SavePotions();
    bool LoadLocalConsumables();
    void SavePotionLevels();
    void ApplyPotionLevels();
    void RefillFromCollection();
    bool MayMarkDirty() const;
    bool ConsumeElementFromStorageOrBoard(const std::string& elementConfigId);
    bool CanRestoreElement(const std::string& elementConfigId) const;
    bool RestoreElementToStorageOrBoard(const std::string& elementConfigId);
    engine::Task<> StreamRemainingVozerudRoutineAsync(std::string address, int32_t from, int32_t total);
    void StreamRemainingVozerudInBackground(std::string address, int32_t startFrom, int32_t total);
    int32_t* countOf(std::string_view catalogId);
    int32_t countValue(std::string_view catalogId) const;

    // Saved in stored preferences (in this order):
    std::set<std::string, std::less<>> _favoriteIds;
    // The same ids for asking (the snapshot asks once per Vozerud): views into _favoriteIds,
    // rebuilt after each change of it, open-addressed in a power of two of slots at most a
    // quarter full, so that an id that is no favourite mostly meets an empty slot at once.
    std::vector<std::string_view> _favoriteLookup;
    Equipment::MorbleLoadoutStore _loadouts;
    std::unordered_map<std::string, int32_t, Model::OrdinalIgnoreCase::Hash, Model::OrdinalIgnoreCase> _potionLevels;
    // Saved in the cloud (shared inventory), not on the device:
    std::array<int32_t, ConsumableTierCount> _expPotions{};
    std::array<int32_t, ConsumableTierCount> _energyDrinks{};
    // Not saved:
    std::unordered_map<std::string, int32_t> _lastSyncedSharedItems;
    std::unordered_map<std::string, int32_t> _inFlightSharedItemDeltas;
    std::vector<Model::MorbleModelPtr> _allVozerud;
    std::shared_ptr<Model::MorbleCollectionSO> _morbleCollection;
    std::shared_ptr<Labor::ILaborRandom> _random;
    engine::TaskHandle _stream;
    uint64_t _gathersStarted = 0;
    uint64_t _gatherApplied = 0;
    bool _isInitialized = false;
    bool _isApplyingSnapshot = false;
    bool _keepsLocalCopy = false;
    bool _isInstance = false;
};

}  // namespace Drevikon::Vozerud::Services
