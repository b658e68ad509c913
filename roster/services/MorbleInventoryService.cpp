#include "roster/services/MorbleInventoryService.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/backend/BackendClient.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/GameObject.h"
#include "engine/tasks/Awaiters.h"
#include "engine/text/NumberFormat.h"
#include "roster/graphql/StarterRoster.h"
#include "roster/labour/LaborShiftService.h"
#include "roster/model/JsonInt32.h"
#include "roster/services/HalvaneGraphQLClient.h"
#include "roster/services/UnlockedVozerudReply.h"
#include "roster/state/GameStateDirtyMarker.h"

namespace Drevikon::Vozerud::Services {

using Model::MorbleModelPtr;
using Model::OrdinalIgnoreCase;

namespace {

struct Registry {
    engine::Handle<MorbleInventoryService> live;
    MorbleInventoryService* forTesting = nullptr;
    MorbleInventoryService::AccountLink account;
};
// Never destroyed: a service still in the scene when the process ends is destroyed with the
// scene's statics, after the statics made later than those (this one included) are gone.
Registry& registry() {
    static auto* r = new Registry;
    return *r;
}

std::string lowerInvariant(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = OrdinalIgnoreCase::fold(c);
    return out;
}

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

int32_t saturatedSum(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The starter map of a gather: ids ignoring case, first-insertion order, a later equal id
// replacing the value in place.
class StarterMap {
public:
    void put(const MorbleModelPtr& morble) {
        if (!morble || morble->id.empty()) return;
        if (auto it = _index.find(morble->id); it != _index.end()) _values[it->second] = morble;
        else {
            _index.emplace(morble->id, _values.size());
            _values.push_back(morble);
        }
    }
    bool contains(std::string_view id) const { return _index.contains(id); }
    const std::vector<MorbleModelPtr>& values() const { return _values; }

private:
    std::vector<MorbleModelPtr> _values;
    std::unordered_map<std::string, size_t, OrdinalIgnoreCase::Hash, OrdinalIgnoreCase> _index;
};

}  // namespace

// ---- life ----------------------------------------------------------------------------------

void MorbleInventoryService::SetAccountLink(AccountLink link) { registry().account = std::move(link); }

MorbleInventoryService* MorbleInventoryService::Instance() {
    if (registry().forTesting) return registry().forTesting;
    MorbleInventoryService* live = registry().live.lock();
    return (live && !live->gameObject().destroyed()) ? live : nullptr;
}

void MorbleInventoryService::SetInstanceForTesting(MorbleInventoryService* instance) { registry().forTesting = instance; }

void MorbleInventoryService::awake() {
    if (MorbleInventoryService* live = Instance(); live && live != this) {
        gameObject().destroy();
        return;
    }
    registry().live = handleAs<MorbleInventoryService>();
    _isInstance = true;
    gameObject().dontDestroyOnLoad();
    Initialize();
    if (registry().account.signedInBackend && registry().account.signedInBackend()) StartGather();
}

void MorbleInventoryService::onDestroy() {
    _stream.cancel();
    if (_isInstance && registry().live.refersTo(this)) registry().live = {};
    if (registry().forTesting == this) registry().forTesting = nullptr;
}

void MorbleInventoryService::HandleAuthStateChanged(bool hasSession) {
    if (hasSession) StartGather();
}

void MorbleInventoryService::StartGather() { engine::Tasks::run(RefreshVozerudFromCloudAsync(), handle()); }

void MorbleInventoryService::SetRandom(std::shared_ptr<Labor::ILaborRandom> random) { _random = std::move(random); }

void MorbleInventoryService::SetMorbleCollection(std::shared_ptr<Model::MorbleCollectionSO> collection) {
    _morbleCollection = std::move(collection);
}

void MorbleInventoryService::Initialize() {
    if (_isInitialized) return;
    if (!_random) _random = std::make_shared<Labor::EngineLaborRandom>();
    if (!_morbleCollection) _morbleCollection = std::make_shared<Model::MorbleCollectionSO>();
    LoadFavorites();
    LoadPotions();
    LoadPotionLevels();
    LoadVozerud();
    _loadouts.LoadLoadouts();
    _isInitialized = true;
    _loadouts.SetInitialized(true);
}

bool MorbleInventoryService::MayMarkDirty() const {
    return _isInitialized && !_isApplyingSnapshot && GameStateDirtyMarker::IsBound();
}

// ---- stored preferences ----------------------------------------------------------------------

void MorbleInventoryService::LoadFavorites() {
    _favoriteIds.clear();
    const std::string stored = engine::Prefs::getString(PrefsFavoritesKey);
    size_t start = 0;
    while (start <= stored.size()) {
        const size_t comma = std::min(stored.find(',', start), stored.size());
        if (auto id = trimmed(std::string_view(stored).substr(start, comma - start)); !id.empty()) _favoriteIds.insert(id);
        start = comma + 1;
    }
    if (_favoriteIds.empty()) {
        _favoriteIds = {"starter-tobbo", "starter-fenwattle", "starter-plimsy"};
        SaveFavorites();
    }
    RebuildFavoriteLookup();
}

namespace {
// Ids are mostly numbers of one length: their last eight bytes, the length and the first byte,
// mixed by one multiplication.
size_t favouriteSlot(std::string_view id, size_t mask) {
    uint64_t tail = 0;
    const size_t n = std::min<size_t>(id.size(), sizeof tail);
    std::memcpy(&tail, id.data() + id.size() - n, n);
    const uint64_t key = tail ^ (uint64_t{id.size()} << 56) ^ static_cast<unsigned char>(id.front());
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 40) & mask;
}
}  // namespace

void MorbleInventoryService::RebuildFavoriteLookup() {
    size_t size = 16;
    while (size < 4 * _favoriteIds.size()) size *= 2;
    _favoriteLookup.assign(size, std::string_view());
    for (const auto& id : _favoriteIds) {
        if (id.empty()) continue;
        size_t i = favouriteSlot(id, size - 1);
        while (_favoriteLookup[i].data() != nullptr) i = (i + 1) & (size - 1);
        _favoriteLookup[i] = id;
    }
}

void MorbleInventoryService::SaveFavorites() {
    std::string joined;
    for (const auto& id : _favoriteIds) joined += (joined.empty() ? "" : ",") + id;
    engine::Prefs::setString(PrefsFavoritesKey, joined);
    engine::Prefs::save();
    if (MayMarkDirty()) GameStateDirtyMarker::MarkDirty();
}

void MorbleInventoryService::LoadPotions() {
    if (engine::Prefs::hasKey(PrefsExpPotionsKey) || engine::Prefs::hasKey(PrefsSpeedPotionsKey)) {
        engine::Prefs::deleteKey(PrefsExpPotionsKey);
        engine::Prefs::deleteKey(PrefsSpeedPotionsKey);
        engine::Prefs::save();
    }
    _expPotions = ExpPotionStartCounts;
    _energyDrinks = EnergyDrinkStartCounts;
}

void MorbleInventoryService::SavePotions() {
    if (MayMarkDirty()) GameStateDirtyMarker::MarkDirty();
    OnPotionsChanged.raise();
}

void MorbleInventoryService::LoadPotionLevels() {
    _potionLevels.clear();
    const std::string stored = engine::Prefs::getString(PrefsPotionLevelsKey);
    if (stored.empty()) return;
    const auto root = nlohmann::json::parse(stored, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        engine::Log::warning("[MorbleInventoryService] The kept potion levels could not be read; they start again.");
        return;
    }
    for (const auto& [id, value] : root.items()) {
        const auto level = Model::JsonToInt32(value);
        if (!id.empty() && level && *level >= 1) _potionLevels[id] = std::min(*level, MaxLevel);
    }
}

void MorbleInventoryService::SavePotionLevels() {
    nlohmann::ordered_json root = nlohmann::ordered_json::object();
    std::vector<std::pair<std::string, int32_t>> sorted(_potionLevels.begin(), _potionLevels.end());
    std::sort(sorted.begin(), sorted.end());
    for (const auto& [id, level] : sorted) root[id] = level;
    engine::Prefs::setString(PrefsPotionLevelsKey, root.dump());
    engine::Prefs::save();
}

void MorbleInventoryService::ApplyPotionLevels() {
    if (_potionLevels.empty()) return;
    for (const auto& morble : AllVozerud())
        if (morble)
            if (auto it = _potionLevels.find(morble->id); it != _potionLevels.end() && it->second > morble->stage)
                morble->stage = it->second;
}

// ---- roster ----------------------------------------------------------------------------------

void MorbleInventoryService::LoadVozerud() {
    _allVozerud.clear();
    if (_morbleCollection->Count() > 0) {
        _allVozerud.assign(_morbleCollection->Vozerud().begin(), _morbleCollection->Vozerud().end());
        engine::Log::info(engine::formatString(
            "<color=green>[MorbleInventoryService]</color> Loaded {0} Vozerud from serialized MorbleCollectionSO.",
            static_cast<int64_t>(_allVozerud.size())));
    } else {
        const auto starters = HalvaneGraphQLClient::GetFallbackStarterVozerud();
        _allVozerud = starters;
        _morbleCollection->InitializeCollection(&starters, nullptr);
        engine::Log::info(engine::formatString(
            "<color=green>[MorbleInventoryService]</color> Loaded {0} fallback starter Vozerud into personal roster.",
            static_cast<int64_t>(starters.size())));
    }
    ApplyPotionLevels();
}

std::vector<MorbleModelPtr> MorbleInventoryService::AllVozerud() const {
    if (_morbleCollection && _morbleCollection->Count() > 0)
        return {_morbleCollection->Vozerud().begin(), _morbleCollection->Vozerud().end()};
    return _allVozerud;
}

void MorbleInventoryService::RefillFromCollection() {
    _allVozerud.assign(_morbleCollection->Vozerud().begin(), _morbleCollection->Vozerud().end());
}

MorbleModelPtr MorbleInventoryService::GetMorble(std::string_view id) const {
    if (id.empty()) return nullptr;
    if (_morbleCollection)
        if (auto found = _morbleCollection->GetMorble(id)) return found;
    for (const auto& morble : _allVozerud)
        if (morble && OrdinalIgnoreCase::equal(morble->id, id)) return morble;
    return nullptr;
}

engine::Task<> MorbleInventoryService::RefreshVozerudFromCloudAsync() {
    const uint64_t generation = ++_gathersStarted;
    engine::Log::info("<color=cyan>[MorbleInventoryService]</color> Refreshing Vozerud from cloud...");
    const StageCoin coin = [random = _random] { return random ? random->Range(0, 2) : 0; };

    StarterMap starters;
    for (const auto& morble : HalvaneGraphQLClient::GetFallbackStarterVozerud()) starters.put(morble);

    const auto& account = registry().account;
    if (engine::backend::BackendClient* backend = account.signedInBackend ? account.signedInBackend() : nullptr) {
        auto reply = co_await backend->rpc("get_player_unlocked_vozerud");
        if (!reply.ok()) {
            engine::Log::warning("[MorbleInventoryService] Error fetching unlocked Vozerud from Supabase RPC: " +
                                 reply.error.message + ". Using fallback starters.");
        } else if (!reply.content.empty()) {
            const auto unlocked = ParseUnlockedVozerudReply(reply.content, coin);
            for (const auto& morble : unlocked.vozerud) starters.put(morble);
            if (unlocked.failure)
                engine::Log::warning("[MorbleInventoryService] Error fetching unlocked Vozerud from Supabase RPC: " +
                                     *unlocked.failure + ". Using fallback starters.");
            else if (unlocked.elementCount > 0)
                engine::Log::info(engine::formatString(
                    "<color=#70FF70>[MorbleInventoryService] Unlocked Vozerud hydrated from Supabase. Total unlocked: {0}</color>",
                    unlocked.elementCount));
        }
    }

    // Favourite, equipped and working Vozerud must be there at once, wherever the wallet lists them.
    std::vector<std::string> critical;
    std::unordered_map<std::string, bool, OrdinalIgnoreCase::Hash, OrdinalIgnoreCase> seen;
    const auto addCritical = [&](const std::string& id) {
        if (id.empty() || OrdinalIgnoreCase::startsWith(id, "starter-") || seen.contains(id)) return;
        seen.emplace(id, true);
        critical.push_back(id);
    };
    for (const auto& id : _favoriteIds) addCritical(id);
    for (const auto& [id, loadout] : _loadouts.AllLoadouts()) addCritical(id);
    if (auto* labour = Labor::LaborShiftService::Instance())
        for (const auto* shift : labour->GetAllActiveShifts()) addCritical(shift->morbleId);

    const std::string address = account.kavrinAddress ? account.kavrinAddress() : std::string();
    std::vector<MorbleModelPtr> wallet;
    int32_t total = 0;
    // Where the background stream starts: after the first page when it was read, else at 0 so
    // that its Vozerud are not missing until the next gather.
    int32_t streamFrom = FirstPageSize;
    const bool walletKnown = !address.empty() && HalvaneGraphQLClient::HasInstance();
    if (walletKnown) {
        auto page = co_await HalvaneGraphQLClient::Instance().FetchVozerudPageAsync(address, 0, FirstPageSize);
        if (page.failure) {
            engine::Log::warning("[MorbleInventoryService] Error fetching initial wallet page: " + *page.failure);
            streamFrom = 0;
            total = std::numeric_limits<int32_t>::max();  // unknown: the stream ends at a short page
        } else {
            wallet = page.vozerud;
            total = page.total;
            if (page.vozerud.empty() && page.skipped == 0) streamFrom = 0;
        }
        std::vector<std::string> missing;
        std::unordered_map<std::string, bool, OrdinalIgnoreCase::Hash, OrdinalIgnoreCase> inWallet;
        for (const auto& morble : wallet)
            if (morble) inWallet.emplace(morble->id, true);
        for (const auto& id : critical)
            if (!inWallet.contains(id) && !starters.contains(id)) missing.push_back(id);
        if (!missing.empty() && HalvaneGraphQLClient::HasInstance()) {
            engine::Log::info(engine::formatString(
                "<color=yellow>[MorbleInventoryService] Fetching {0} critical Vozerud missing from initial buffer...</color>",
                static_cast<int64_t>(missing.size())));
            auto batch = co_await HalvaneGraphQLClient::Instance().FetchVozerudByIdsAsync(missing, CriticalBatchSize);
            if (batch.failure) engine::Log::warning("[MorbleInventoryService] Error fetching critical missing Vozerud: " + *batch.failure);
            if (!batch.vozerud.empty()) {
                wallet.insert(wallet.end(), batch.vozerud.begin(), batch.vozerud.end());
                engine::Log::info(engine::formatString(
                    "<color=#70FF70>[MorbleInventoryService] Successfully hydrated {0} critical Vozerud via GraphQL batch aliases.</color>",
                    static_cast<int64_t>(batch.vozerud.size())));
            }
        }
    }

    if (generation < _gatherApplied) {
        engine::Log::info("[MorbleInventoryService] A newer roster gather already finished; this one is dropped.");
        co_return;
    }
    _gatherApplied = generation;
    _morbleCollection->InitializeCollection(&starters.values(), &wallet);
    RefillFromCollection();
    ApplyPotionLevels();
    OnFavoritesChanged.raise();
    OnMorbleUpdated.raise(nullptr);
    engine::Log::info(engine::formatString(
        "<color=green>[MorbleInventoryService]</color> Fast boot completed. Ready Vozerud: {0} (Wallet Total: {1})",
        static_cast<int64_t>(_allVozerud.size()), total == std::numeric_limits<int32_t>::max() ? 0 : total));
    if (walletKnown && static_cast<int64_t>(wallet.size()) < total && HalvaneGraphQLClient::HasInstance())
        StreamRemainingVozerudInBackground(address, streamFrom, total);
}

void MorbleInventoryService::StreamRemainingVozerudInBackground(std::string address, int32_t startFrom, int32_t total) {
    _stream.cancel();
    _stream = engine::Tasks::run(StreamRemainingVozerudRoutineAsync(std::move(address), startFrom, total), handle());
}

engine::Task<> MorbleInventoryService::StreamRemainingVozerudRoutineAsync(std::string address, int32_t from, int32_t total) {
    const bool totalKnown = total != std::numeric_limits<int32_t>::max();
    engine::Log::info(engine::formatString(
        "<color=cyan>[MorbleInventoryService] Background streaming started for {0}. Remaining: {1} Vozerud...</color>",
        address, totalKnown ? static_cast<int64_t>(total) - from : int64_t{0}));
    constexpr int32_t size = FirstPageSize;
    while (from < total) {
        co_await engine::delay(0.5f);
        if (!HalvaneGraphQLClient::HasInstance()) break;
        auto page = co_await HalvaneGraphQLClient::Instance().FetchVozerudPageAsync(address, from, size);
        if (page.failure) {
            engine::Log::warning(engine::formatString("[MorbleInventoryService] Background streaming page error at from={0}: {1}",
                                                      from, *page.failure));
            break;
        }
        // Positions are the wallet's: a record the client skipped as unreadable still counts.
        const int32_t read = static_cast<int32_t>(page.vozerud.size()) + page.skipped;
        if (read == 0) break;
        _morbleCollection->AddOrUpdateVozerud(&page.vozerud);
        RefillFromCollection();
        ApplyPotionLevels();
        from += read;
        OnMorbleUpdated.raise(nullptr);
        if (read < size) break;
    }
    engine::Log::info(engine::formatString(
        "<color=#70FF70>[MorbleInventoryService] Background streaming completed. Final active Vozerud: {0}</color>",
        static_cast<int64_t>(_allVozerud.size())));
}

std::vector<MorbleModelPtr> MorbleInventoryService::GetFilteredAndSortedVozerud(std::string_view searchQuery,
                                                                                std::string_view classFilter,
                                                                                std::string_view sortBy, bool onlyFavorites) const {
    std::vector<MorbleModelPtr> list;
    std::optional<Model::MorbleClassType> cls;
    if (!classFilter.empty() && classFilter != "All")
        for (int c = 0; c < Model::MorbleClassTypeCount; ++c)
            if (OrdinalIgnoreCase::equal(Model::ToString(static_cast<Model::MorbleClassType>(c)), classFilter))
                cls = static_cast<Model::MorbleClassType>(c);
    const std::string query = trimmed(lowerInvariant(searchQuery));
    // The query is folded already: folding each text while comparing finds what lower-casing
    // it first would, without a copy per text.
    const auto has = [&](const std::string& text) { return OrdinalIgnoreCase::contains(text, query); };
    const auto matches = [&](const Model::MorbleModel& m) {
        if (query.empty()) return true;
        if (has(m.id) || has(m.name) || has(m.title)) return true;
        for (const auto& part : m.parts)
            if (has(part.name)) return true;
        return false;
    };
    // Keys are computed once per Morble, and only those the sort needs; records are small and
    // trivially copied. Ids compare ordinally ignoring case: the first eight folded bytes as
    // one number, the rest only on a tie. The default order's favourite, starter and level
    // make one number too (`rank`, smallest first).
    const bool byDefault = sortBy != "Level" && sortBy != "Class" && sortBy != "ID";
    const bool needsFavourite = onlyFavorites || byDefault;
    const bool needsId = byDefault || sortBy == "ID";
    struct Keyed {
        uint64_t rank;
        uint64_t idPrefix;
        const Model::MorbleModel* model;
        const MorbleModelPtr* morble;
        int32_t stage;
        Model::MorbleClassType morbleClass;
    };
    const auto prefixOf = [](const std::string& id) {
        uint64_t key = 0;
        for (size_t i = 0; i < 8; ++i)
            key = (key << 8) | (i < id.size() ? static_cast<unsigned char>(OrdinalIgnoreCase::fold(id[i])) : 0u);
        return key;
    };
    std::vector<Keyed> keyed;
    const auto consider = [&](const MorbleModelPtr& morble) {
        if (!morble) return;
        const bool favourite = needsFavourite && IsFavorite(morble->id);
        if (onlyFavorites && !favourite) return;
        if (cls && morble->morbleClass != *cls) return;
        if (!matches(*morble)) return;
        const bool starter = byDefault && (morble->isStarter || OrdinalIgnoreCase::startsWith(morble->id, "starter-"));
        // Favourites, then starters, then the higher level: a level's bits flipped so that
        // the highest comes first.
        const uint64_t rank = byDefault ? (uint64_t{!favourite} << 33) | (uint64_t{!starter} << 32) |
                                              (~(static_cast<uint32_t>(morble->stage) ^ 0x80000000u) & 0xffffffffu)
                                        : 0;
        keyed.push_back({rank, needsId ? prefixOf(morble->id) : 0, morble.get(), &morble, morble->stage, morble->morbleClass});
    };
    if (_morbleCollection && _morbleCollection->Count() > 0) {
        keyed.reserve(static_cast<size_t>(_morbleCollection->Count()));
        for (const auto& morble : _morbleCollection->Vozerud()) consider(morble);
    } else {
        keyed.reserve(_allVozerud.size());
        for (const auto& morble : _allVozerud) consider(morble);
    }
    const auto idLess = [](const Keyed& a, const Keyed& b) {
        if (a.idPrefix != b.idPrefix) return a.idPrefix < b.idPrefix;
        const std::string& x = a.model->id;
        const std::string& y = b.model->id;
        return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(), [](char p, char q) {
            return static_cast<unsigned char>(OrdinalIgnoreCase::fold(p)) < static_cast<unsigned char>(OrdinalIgnoreCase::fold(q));
        });
    };
    if (sortBy == "Level") {
        std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.stage > b.stage; });
    } else if (sortBy == "Class") {
        std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.morbleClass < b.morbleClass; });
    } else if (sortBy == "ID") {
        std::sort(keyed.begin(), keyed.end(), idLess);
    } else {
        std::sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
            if (a.rank != b.rank) return a.rank < b.rank;
            return idLess(a, b);
        });
    }
    list.reserve(keyed.size());
    for (const auto& k : keyed) list.push_back(*k.morble);
    return list;
}

// ---- favourites ------------------------------------------------------------------------------

bool MorbleInventoryService::IsFavorite(std::string_view morbleId) const {
    if (morbleId.empty() || _favoriteLookup.empty()) return false;
    const size_t mask = _favoriteLookup.size() - 1;
    for (size_t i = favouriteSlot(morbleId, mask);; i = (i + 1) & mask) {
        const std::string_view id = _favoriteLookup[i];
        if (id.data() == nullptr) return false;
        if (id == morbleId) return true;
    }
}

void MorbleInventoryService::ToggleFavorite(std::string_view morbleId) {
    if (morbleId.empty()) return;
    const std::string id(morbleId);
    if (!_favoriteIds.erase(id)) _favoriteIds.insert(id);
    RebuildFavoriteLookup();
    SaveFavorites();
    OnFavoritesChanged.raise();
}

// ---- consumables -----------------------------------------------------------------------------

int32_t MorbleInventoryService::GetExpPotionCount(MorbleExpPotionTier tier) const {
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

void MorbleInventoryService::ApplySnapshotData(const std::vector<std::string>* favoriteIds, int32_t expPotions,
                                               int32_t speedPotions) {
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
    for (size_t i = 0; i < ConsumableTierCount; ++i) {
        if (ExpPotionCatalogIds[i] == catalogId) return &_expPotions[i];
        if (EnergyDrinkCatalogIds[i] == catalogId) return &_energyDrinks[i];
    }
    return nullptr;
}

int32_t MorbleInventoryService::countValue(std::string_view catalogId) const {
    const int32_t* count = const_cast<MorbleInventoryService*>(this)->countOf(catalogId);
    return count ? *count : 0;
}

namespace {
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
        if (!ok) return;
        const auto it = object.find(id);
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

void MorbleInventoryService::ExportToSharedInventory(nlohmann::ordered_json* sharedInventory) const {
    if (!sharedInventory) return;
    forEachCatalogId([&](const std::string& id) { (*sharedInventory)[id] = countValue(id); });
}

void MorbleInventoryService::ExportDeltas(nlohmann::ordered_json* deltas) {
    if (!deltas) return;
    forEachCatalogId([&](const std::string& id) {
        const int32_t change = saturatedSum(int64_t{countValue(id)} - LastSynced(id));
        (*deltas)[id] = change;
        _inFlightSharedItemDeltas[id] = change;
    });
}

bool MorbleInventoryService::AcknowledgeDeltas(const nlohmann::ordered_json* serverSharedInventory) {
    if (!serverSharedInventory) {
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
        const int32_t serverCount = server->at(id);
        *count = saturatedSum(std::max<int64_t>(int64_t{serverCount} + sinceExport, 0));
        _lastSyncedSharedItems[id] = serverCount;
    });
    _inFlightSharedItemDeltas.clear();
    OnPotionsChanged.raise();
    return true;
}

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
    return it == _lastSyncedSharedItems.end() ? 0 : it->second;
}

std::optional<int32_t> MorbleInventoryService::InFlight(std::string_view catalogId) const {
    const auto it = _inFlightSharedItemDeltas.find(std::string(catalogId));
    if (it == _inFlightSharedItemDeltas.end()) return std::nullopt;
    return it->second;
}

}  // namespace Drevikon::Vozerud::Services
