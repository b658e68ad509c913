/*
 * Keeps the roster, the favourites and the levels gained from potions, and answers lookups,
 * searches and sorts over them. On awake one object registers itself, loads the stored preferences
 * and the roster, and starts a gather if the account link reports a signed-in backend. The roster
 * is read from the collection when that has entries and otherwise from _allVozerud, with kept
 * levels laid over it. Favourites live twice, as a stored set and as a hash table of views into
 * it, so a change to the set needs a rebuild.
 */
#include "roster/services/MorbleInventoryService.h"

#include <algorithm>
#include <cstring>

#include "engine/globals/GlobalResets.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/GameObject.h"
#include "engine/tasks/Tasks.h"
#include "engine/text/AsciiTrim.h"
#include "engine/text/NumberFormat.h"
#include "roster/graphql/StarterRoster.h"
#include "roster/labour/LaborShiftService.h"
#include "roster/model/JsonInt32.h"
#include "roster/model/TextFold.h"
#include "roster/services/HalvaneGraphQLClient.h"
#include "roster/state/GameStateDirtyMarker.h"

namespace Drevikon::Vozerud::Services {

using Model::MorbleModelPtr;
using Model::OrdinalIgnoreCase;

namespace {

// Shared by all service objects and independent of their life: live is a handle to the registered
// one, forTesting a borrowed pointer that goes before it, and account the sign-in link, which can
// be set before a service exists.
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

std::string trimmed(std::string_view text) { return std::string(engine::trimmedAscii(text)); }

}  // namespace

// ---- life ----------------------------------------------------------------------------------

void MorbleInventoryService::SetAccountLink(AccountLink link) { registry().account = std::move(link); }

const MorbleInventoryService::AccountLink& MorbleInventoryService::Account() { return registry().account; }

MorbleInventoryService* MorbleInventoryService::Instance() {
    if (registry().forTesting) return registry().forTesting;
    MorbleInventoryService* live = registry().live.lock();
    // A registered service whose game object is already destroyed counts as absent, so callers
    // have to expect null.
    return (live && !live->gameObject().destroyed()) ? live : nullptr;
}

void MorbleInventoryService::SetInstanceForTesting(MorbleInventoryService* instance) { registry().forTesting = instance; }

void MorbleInventoryService::awake() {
    // A second service destroys its own game object before it has registered or loaded anything.
    // An instance set for testing counts as the first one here too.
    if (MorbleInventoryService* live = Instance(); live && live != this) {
        gameObject().destroy();
        return;
    }
    // Registered before Initialize, so code reached during loading already finds this object
    // through Instance().
    registry().live = handleAs<MorbleInventoryService>();
    _isInstance = true;
    gameObject().dontDestroyOnLoad();
    Initialize();
    // No link may have been set, so the function is tested before it is called.
    if (registry().account.signedInBackend && registry().account.signedInBackend()) StartGather();
}

void MorbleInventoryService::onDestroy() {
    _stream.cancel();
    // Only the registered object may clear the entry; otherwise a duplicate on its way out would
    // unregister the one in use.
    if (_isInstance && registry().live.refersTo(this)) registry().live = {};
    if (registry().forTesting == this) registry().forTesting = nullptr;
}

void MorbleInventoryService::HandleAuthStateChanged(bool hasSession) {
    // Only a gained session starts a gather; a lost one changes nothing here, and the roster stays
    // as it is.
    if (hasSession) StartGather();
}

void MorbleInventoryService::StartGather() { engine::Tasks::run(RefreshVozerudFromCloudAsync(), handle()); }

void MorbleInventoryService::SetRandom(std::shared_ptr<Labor::ILaborRandom> random) { _random = std::move(random); }

void MorbleInventoryService::SetMorbleCollection(std::shared_ptr<Model::MorbleCollectionSO> collection) {
    _morbleCollection = std::move(collection);
}

void MorbleInventoryService::Initialize() {
    if (_isInitialized) return;
    // Defaults fill only what the setters have not supplied, so an injected random source or
    // collection has to be set before awake to be used for this first load.
    if (!_random) _random = std::make_shared<Labor::EngineLaborRandom>();
    if (!_morbleCollection) _morbleCollection = std::make_shared<Model::MorbleCollectionSO>();
    LoadFavorites();
    LoadPotions();
    // The levels are read before the roster, because LoadVozerud ends by applying them.
    LoadPotionLevels();
    LoadVozerud();
    _loadouts.LoadLoadouts();
    // Set after the loads above: LoadFavorites may save the starter favourites, and that must not
    // mark the game state dirty.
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
    // The bound is <= so that the text after the last comma is a piece too. When no comma is left,
    // the piece runs to the end, start becomes size + 1 and the loop stops. "a, b," gives "a", "b"
    // and an empty piece, which is dropped.
    while (start <= stored.size()) {
        const size_t comma = std::min(stored.find(',', start), stored.size());
        if (auto id = trimmed(std::string_view(stored).substr(start, comma - start)); !id.empty()) _favoriteIds.insert(id);
        start = comma + 1;
    }
    // An empty set, whether nothing was stored or only blanks and commas, begins with three
    // starters, which are saved at once.
    if (_favoriteIds.empty()) {
        _favoriteIds = {"starter-tobbo", "starter-fenwattle", "starter-plimsy"};
        SaveFavorites();
    }
    RebuildFavoriteLookup();
}

namespace {
// Ids are mostly numbers of one length: their last eight bytes (two overlapping halves of a
// shorter one, read whole: bytes gathered one by one would wait on the stores), the length and
// the first byte, mixed by one multiplication. Only this process keeps the slots.
size_t favouriteSlot(std::string_view id, size_t mask) {
    const char* p = id.data();
    const size_t n = id.size();
    uint64_t tail = 0;
    if (n >= 8) {
        std::memcpy(&tail, p + n - 8, 8);
    } else if (n >= 4) {
        // For "12345" the halves are "1234" and "2345". Together they cover each byte, and the
        // length mixed in below tells apart short ids whose tails happen to agree.
        uint32_t front = 0, back = 0;
        std::memcpy(&front, p, 4);
        std::memcpy(&back, p + n - 4, 4);
        tail = uint64_t{front} << 32 | back;
    } else {
        for (size_t i = 0; i < n; ++i) tail = tail << 8 | static_cast<unsigned char>(p[i]);
    }
    const uint64_t key = tail ^ (uint64_t{n} << 56) ^ static_cast<unsigned char>(id.front());
    // Keeps the upper 24 bits of the product, which depend on more of the key than the lower ones
    // do, and cuts them to the table. mask has to be a power of two minus one.
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 40) & mask;
}
}  // namespace

void MorbleInventoryService::RebuildFavoriteLookup() {
    // The size is a power of two, at least 16 and at least four times the number of ids: 3 ids
    // give 16 slots, 5 ids give 32. At most a quarter of the table is filled, so probing one slot
    // after another meets a free one.
    size_t size = 16;
    while (size < 4 * _favoriteIds.size()) size *= 2;
    // Slots hold views into the strings of _favoriteIds, and a null data() marks a free slot. Once
    // an id is erased from the set its view dangles, so this has to run before the next
    // IsFavorite.
    _favoriteLookup.assign(size, std::string_view());
    for (const auto& id : _favoriteIds) {
        // favouriteSlot reads the first byte, so an empty id cannot be hashed.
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
    // Values under these two keys are removed without being read; the counts come from the start
    // arrays or the local copy.
    if (engine::Prefs::hasKey(PrefsExpPotionsKey) || engine::Prefs::hasKey(PrefsSpeedPotionsKey)) {
        engine::Prefs::deleteKey(PrefsExpPotionsKey);
        engine::Prefs::deleteKey(PrefsSpeedPotionsKey);
        engine::Prefs::save();
    }
    _expPotions = ExpPotionStartCounts;
    _energyDrinks = EnergyDrinkStartCounts;
    if (_keepsLocalCopy && engine::Prefs::hasKey(LocalConsumablesKey) && !LoadLocalConsumables())
        engine::Log::error("[MorbleInventoryService] The kept potions and drinks could not be read; they start from the start counts.");
}

// Without a local copy nothing is written to the preferences here, and the counts leave through
// the shared-inventory exchange. The event comes last, so listeners run after the copy is set.
void MorbleInventoryService::SavePotions() {
    if (MayMarkDirty()) GameStateDirtyMarker::MarkDirty();
    if (_keepsLocalCopy) {
        nlohmann::ordered_json copy = nlohmann::ordered_json::object();
        ExportToSharedInventory(&copy);
        engine::Prefs::setString(LocalConsumablesKey, copy.dump());
    }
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
    // Entries are judged one by one: an empty id, a value that is not a 32-bit integer or a level
    // under 1 is skipped and the others are kept. A level above MaxLevel is cut to it.
    for (const auto& [id, value] : root.items()) {
        const auto level = Model::JsonToInt32(value);
        if (!id.empty() && level && *level >= 1) _potionLevels[id] = std::min(*level, MaxLevel);
    }
}

void MorbleInventoryService::SavePotionLevels() {
    nlohmann::ordered_json root = nlohmann::ordered_json::object();
    std::vector<std::pair<std::string, int32_t>> sorted(_potionLevels.begin(), _potionLevels.end());
    // Sorted by id, and the ordered object keeps insertion order, so the same levels give the same
    // text whatever order the map is walked in.
    std::sort(sorted.begin(), sorted.end());
    for (const auto& [id, level] : sorted) root[id] = level;
    engine::Prefs::setString(PrefsPotionLevelsKey, root.dump());
    engine::Prefs::save();
}

void MorbleInventoryService::ApplyPotionLevels() {
    if (_potionLevels.empty()) return;
    // A kept level only raises: a source level of 12 with 15 kept becomes 15, while a source level
    // of 20 stays 20. The Morbles are changed in place, so other holders of the same pointers see
    // the new level.
    for (const auto& morble : VozerudView())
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
        // The starters go into the collection as well as into _allVozerud, because VozerudView and
        // GetMorble ask the collection first.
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
    // Copies the pointers, so the caller's list survives later changes to the roster, though the
    // Morbles themselves are shared. VozerudView makes no copy, and its span holds only until the
    // list beneath it changes.
    const auto view = VozerudView();
    return {view.begin(), view.end()};
}

std::span<const MorbleModelPtr> MorbleInventoryService::VozerudView() const {
    if (_morbleCollection && _morbleCollection->Count() > 0) return _morbleCollection->Vozerud();
    return _allVozerud;
}

void MorbleInventoryService::RefillFromCollection() {
    // Needs a collection, which Initialize provides if none was set.
    _allVozerud.assign(_morbleCollection->Vozerud().begin(), _morbleCollection->Vozerud().end());
}

MorbleModelPtr MorbleInventoryService::GetMorble(std::string_view id) const {
    if (id.empty()) return nullptr;
    // The collection answers first; _allVozerud is searched, ignoring case, only when that finds
    // nothing.
    if (_morbleCollection)
        if (auto found = _morbleCollection->GetMorble(id)) return found;
    for (const auto& morble : _allVozerud)
        if (morble && OrdinalIgnoreCase::equal(morble->id, id)) return morble;
    return nullptr;
}

std::vector<MorbleModelPtr> MorbleInventoryService::GetFilteredAndSortedVozerud(std::string_view searchQuery,
                                                                                std::string_view classFilter,
                                                                                std::string_view sortBy, bool onlyFavorites) const {
    std::vector<MorbleModelPtr> list;
    std::optional<Model::MorbleClassType> cls;
    // A class name that matches no type leaves cls empty, and then no Morble is filtered out by
    // class, just as for "All".
    if (!classFilter.empty() && classFilter != "All")
        for (int c = 0; c < Model::MorbleClassTypeCount; ++c)
            if (OrdinalIgnoreCase::equal(Model::ToString(static_cast<Model::MorbleClassType>(c)), classFilter))
                cls = static_cast<Model::MorbleClassType>(c);
    // Letter case is folded in every script; an ASCII query on ASCII texts folds byte by byte
    // while comparing, without a copy per text.
    const std::string query = Model::TextFold::Fold(trimmed(searchQuery));
    const auto has = [&](const std::string& text) { return Model::TextFold::Contains(text, query); };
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
    // morble points at the shared pointer inside the roster, so sorting moves small records
    // without touching reference counts. The roster must not change until the result list has been
    // filled from these pointers.
    struct Keyed {
        uint64_t rank;
        uint64_t idPrefix;
        const Model::MorbleModel* model;
        const MorbleModelPtr* morble;
        int32_t stage;
        Model::MorbleClassType morbleClass;
    };
    // The first character lands in the top byte, so comparing the numbers compares the texts, and
    // missing characters count as zero: "12" becomes 0x3132000000000000 and sorts before "123",
    // which is 0x3132330000000000.
    const auto prefixOf = [](const std::string& id) {
        uint64_t key = 0;
        for (size_t i = 0; i < 8; ++i)
            key = (key << 8) | (i < id.size() ? static_cast<unsigned char>(OrdinalIgnoreCase::fold(id[i])) : 0u);
        return key;
    };
    std::vector<Keyed> keyed;
    const auto consider = [&](const MorbleModelPtr& morble) {
        if (!morble) return;
        // The cheaper tests come before matches, which searches several texts.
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
    // Equal prefixes do not mean equal ids, so a tie compares the whole texts. Bytes are compared
    // as unsigned, as in the prefix; a signed char would put those above 127 first.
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
    // Probes in the same steps RebuildFavoriteLookup used to place the ids, so reaching a free
    // slot proves the id is absent. The loop has no bound of its own and relies on the table
    // having free slots. The comparison is exact, while GetMorble ignores case.
    for (size_t i = favouriteSlot(morbleId, mask);; i = (i + 1) & mask) {
        const std::string_view id = _favoriteLookup[i];
        if (id.data() == nullptr) return false;
        if (id == morbleId) return true;
    }
}

void MorbleInventoryService::ToggleFavorite(std::string_view morbleId) {
    if (morbleId.empty()) return;
    const std::string id(morbleId);
    // erase returns 0 when the id was not a favourite, and then it is added. The lookup is rebuilt
    // before the event, so a listener that calls IsFavorite gets the new answer.
    if (!_favoriteIds.erase(id)) _favoriteIds.insert(id);
    RebuildFavoriteLookup();
    SaveFavorites();
    OnFavoritesChanged.raise();
}

}  // namespace Drevikon::Vozerud::Services

namespace {
// Registers, while the program's statics are set up, a reset that empties the account link, since
// the registry holding it outlives the service objects. The variable exists only to make this call
// run.
[[maybe_unused]] const bool kResetRegistered =
    engine::GlobalResets::add(engine::ResetStage::Services, "Drevikon::Vozerud::Services::MorbleInventoryService", [] { Drevikon::Vozerud::Services::MorbleInventoryService::SetAccountLink({}); });
}  // namespace
