/*
 * Keeps one count per registry material, plus the total last agreed with the backend and the
 * difference now on its way there. A local add, consume or set writes through store, which marks
 * the material touched and refreshes the local copy, then tells listeners and marks the game state
 * dirty. ExportDeltas turns the touched materials into differences, and AcknowledgeDeltas settles
 * those against the answer. RebaseSharedInventory takes the place of the acknowledgement when the
 * outcome of the exchange is unknown. Imports overwrite amount and agreed total together, so
 * nothing remains to be sent for the materials they name.
 */
#include "roster/materials/PlayerMaterialsInventory.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/globals/GlobalResets.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "roster/materials/LaborResourceRegistry.h"
#include "roster/model/JsonInt32.h"
#include "roster/state/GameStateDirtyMarker.h"

namespace Drevikon::Vozerud::Labor {

using Configs::LaborResourceRegistry;

namespace {

// Callers widen to 64 bits before they add or subtract, so the sum cannot wrap and only the result
// is clamped: 2147483647 + 5 gives 2147483647.
int32_t saturate(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

std::string nameOf(LaborResourceType type) { return LaborResourceRegistry::ToKey(type); }

}  // namespace

PlayerMaterialsInventory& PlayerMaterialsInventory::Instance() {
    static PlayerMaterialsInventory instance;
    return instance;
}

// Entering each registry material at 0 also fixes what knows() accepts: an id without an entry
// here is refused by add, consume and set.
PlayerMaterialsInventory::PlayerMaterialsInventory() {
    for (const auto type : LaborResourceRegistry::GetAllResources()) {
        _materials[type] = 0;
        const std::string key = std::string(PrefsPrefix) + nameOf(type);
        if (engine::Prefs::hasKey(key)) engine::Prefs::deleteKey(key);
    }
}

int32_t PlayerMaterialsInventory::GetAmount(LaborResourceType type) const {
    const auto it = _materials.find(type);
    return it == _materials.end() ? 0 : it->second;
}

bool PlayerMaterialsInventory::HasMaterial(LaborResourceType type, int32_t amount) const {
    return amount <= 0 || GetAmount(type) >= amount;
}

int32_t PlayerMaterialsInventory::LastSyncedTotal(LaborResourceType type) const {
    const auto it = _lastSyncedTotals.find(type);
    return it == _lastSyncedTotals.end() ? 0 : it->second;
}

bool PlayerMaterialsInventory::IsTouched(LaborResourceType type) const {
    return std::find(_touchedMaterials.begin(), _touchedMaterials.end(), type) != _touchedMaterials.end();
}

// Checking first keeps the list free of duplicates and leaves a material at the place of its first
// change.
void PlayerMaterialsInventory::touch(LaborResourceType type) {
    if (!IsTouched(type)) _touchedMaterials.push_back(type);
}

// The amount has to be written before saveLocalCopy, which reads all amounts back for the stored
// text. The callers pass false for markDirty and mark the state themselves, after the listeners
// have run.
void PlayerMaterialsInventory::store(LaborResourceType type, int32_t amount, bool markDirty) {
    _materials[type] = amount;
    touch(type);
    saveLocalCopy();
    if (markDirty) GameStateDirtyMarker::MarkDirty();
}

void PlayerMaterialsInventory::AddMaterial(LaborResourceType type, int32_t amount) {
    if (type == LaborResourceType::None || amount <= 0 || !knows(type)) return;
    const int32_t held = GetAmount(type);
    const int32_t total = saturate(static_cast<int64_t>(held) + amount);
    // Taken from the clamped total, not from the request: holding 2147483640 and adding 100 gives
    // 2147483647, and listeners hear a change of 7.
    const int32_t change = saturate(static_cast<int64_t>(total) - held);
    if (change == 0) return;  // already at the limit
    store(type, total, false);
    OnMaterialChanged.raise(type, total, change);
    GameStateDirtyMarker::MarkDirty();
    engine::Log::info("[MaterialsInventory] Added " + std::to_string(change) + " " + nameOf(type) +
                      ". New total: " + std::to_string(total));
}

bool PlayerMaterialsInventory::TryConsumeMaterial(LaborResourceType type, int32_t amount) {
    // A cost of zero or less succeeds before the material is looked at, so it also succeeds for an
    // unregistered one.
    if (amount <= 0) return true;
    const int32_t held = GetAmount(type);
    if (!knows(type) || held < amount) return false;
    const int32_t rest = held - amount;  // held >= amount > 0: no overflow
    store(type, rest, false);
    OnMaterialChanged.raise(type, rest, -amount);
    GameStateDirtyMarker::MarkDirty();
    engine::Log::info("[MaterialsInventory] Consumed " + std::to_string(amount) + " " + nameOf(type) +
                      ". Remaining: " + std::to_string(rest));
    return true;
}

// A negative amount becomes 0. Setting the amount already held still touches the material and
// raises the event, with a change of 0.
void PlayerMaterialsInventory::SetMaterial(LaborResourceType type, int32_t amount) {
    if (type == LaborResourceType::None || !knows(type)) return;
    amount = std::max(amount, 0);
    const int32_t old = GetAmount(type);
    store(type, amount, false);
    OnMaterialChanged.raise(type, amount, saturate(static_cast<int64_t>(amount) - old));
    GameStateDirtyMarker::MarkDirty();
    engine::Log::info("[MaterialsInventory] Set " + nameOf(type) + " to " + std::to_string(amount) + " (was " +
                      std::to_string(old) + ")");
}

template <class BasicJson>
std::optional<std::vector<std::pair<LaborResourceType, int32_t>>> PlayerMaterialsInventory::readAmounts(const BasicJson& token) {
    // Read everything first: a bad value refuses the whole object, so no amount is half-applied.
    std::vector<std::pair<LaborResourceType, int32_t>> amounts;
    for (const auto& member : token.items()) {
        LaborResourceType type;
        if (!LaborResourceRegistry::TryGetType(member.key(), type)) continue;
        const auto& value = member.value();
        // Null means zero, unlike an unknown key, which is skipped and leaves its material alone.
        if (value.is_null()) {
            amounts.emplace_back(type, 0);
            continue;
        }
        const auto amount = Model::JsonToInt32(value);
        if (!amount) {
            engine::Log::warning("[MaterialsInventory] Shared inventory refused: the amount of " + nameOf(type) +
                                 " is not a 32-bit integer.");
            return std::nullopt;
        }
        amounts.emplace_back(type, *amount);
    }
    return amounts;
}

template <class BasicJson>
bool PlayerMaterialsInventory::importObject(const BasicJson* token) {
    // A missing or non-object token counts as success with nothing changed; false is kept for an
    // object that holds a bad value.
    if (!token || !token->is_object()) return true;
    const auto amounts = readAmounts(*token);
    if (!amounts) return false;
    // Local changes not yet sent are dropped for the materials named. With 12 held and 10 synced,
    // an import of 20 makes both 20, announces +8 and forgets the pending +2. Materials the object
    // does not name keep their amount, agreed total and touched mark.
    for (const auto& [type, amount] : *amounts) {
        const int32_t old = GetAmount(type);
        _materials[type] = amount;
        _lastSyncedTotals[type] = amount;
        _inFlightDeltas.erase(type);
        std::erase(_touchedMaterials, type);
        if (amount != old) OnMaterialChanged.raise(type, amount, saturate(static_cast<int64_t>(amount) - old));
    }
    saveLocalCopy();
    return true;
}

bool PlayerMaterialsInventory::ImportFromSharedInventory(const nlohmann::ordered_json* token) {
    return importObject(token);
}

bool PlayerMaterialsInventory::ImportFromSharedInventory(const nlohmann::json* token) { return importObject(token); }

void PlayerMaterialsInventory::ExportDeltas(nlohmann::ordered_json* map) {
    if (!map) return;
    if (!map->is_object()) *map = nlohmann::ordered_json::object();
    // The touched list stays as it is until the acknowledgement. A second export before then
    // starts from the same synced total and overwrites the in-flight entry, so no change is
    // counted twice.
    for (const auto type : _touchedMaterials) {
        const std::string key = LaborResourceRegistry::ToKey(type);
        if (key.empty()) continue;
        const int64_t delta = static_cast<int64_t>(GetAmount(type)) - LastSyncedTotal(type);
        (*map)[key] = delta;
        _inFlightDeltas[type] = delta;
    }
}

void PlayerMaterialsInventory::retouchUnsynced() {
    _touchedMaterials.clear();
    for (const auto type : LaborResourceRegistry::GetAllResources())
        if (GetAmount(type) != LastSyncedTotal(type)) _touchedMaterials.push_back(type);
}

void PlayerMaterialsInventory::AcknowledgeDeltas(const nlohmann::ordered_json* token) {
    // Changed while the call was under way: not in what was sent, so it still has to go out.
    std::vector<LaborResourceType> changedSinceExport;
    // Synced total plus in-flight delta is the amount as it stood at export. With 10 synced, +3
    // sent and 15 held now, 13 differs from 15 and the material stays touched. This must run
    // before either branch below moves the synced totals.
    for (const auto type : _touchedMaterials) {
        const auto inFlight = _inFlightDeltas.find(type);
        const int64_t sent = static_cast<int64_t>(LastSyncedTotal(type)) + (inFlight == _inFlightDeltas.end() ? 0 : inFlight->second);
        if (GetAmount(type) != sent) changedSinceExport.push_back(type);
    }
    std::optional<std::vector<std::pair<LaborResourceType, int32_t>>> server;
    // An object with a bad value leaves server empty and so takes the same path as no answer at
    // all.
    if (token && token->is_object()) server = readAmounts(*token);
    if (server) {
        // The backend's totals, plus what was earned or spent here while the call was under way.
        for (const auto& [type, serverAmount] : *server) {
            const auto inFlight = _inFlightDeltas.find(type);
            const int64_t sent = static_cast<int64_t>(LastSyncedTotal(type)) + (inFlight == _inFlightDeltas.end() ? 0 : inFlight->second);
            const int32_t old = GetAmount(type);
            // With 10 synced, 13 held at export and 2 spent since, old is 11 and sent is 13; a
            // server total of 20 becomes 18. The floor keeps local spending from pushing the
            // amount below zero: a server total of 1 gives 0, not -1.
            const int32_t amount = saturate(std::max<int64_t>(0, static_cast<int64_t>(serverAmount) + (old - sent)));
            _materials[type] = amount;
            // The server's own figure, not the adjusted amount: in the example above the next
            // export then sends 18 - 20 = -2.
            _lastSyncedTotals[type] = serverAmount;
            if (amount != old) OnMaterialChanged.raise(type, amount, saturate(static_cast<int64_t>(amount) - old));
        }
    } else {
        // An answer that was refused still means the backend applied what was sent.
        for (const auto& [type, delta] : _inFlightDeltas)
            _lastSyncedTotals[type] = saturate(static_cast<int64_t>(LastSyncedTotal(type)) + delta);
    }
    // Cleared only after both branches have read it. A leftover entry would be added to the new
    // synced total at the next acknowledgement.
    _inFlightDeltas.clear();
    _touchedMaterials = std::move(changedSinceExport);
}

bool PlayerMaterialsInventory::RebaseSharedInventory(const nlohmann::ordered_json* token) {
    std::vector<std::pair<LaborResourceType, int32_t>> server;
    if (token && token->is_object()) {
        auto read = readAmounts(*token);
        // Refusal comes before any clearing, so the old totals and in-flight deltas survive a bad
        // object.
        if (!read) return false;
        server = std::move(*read);
    }
    // A material the token leaves out falls back to a synced total of 0, so its whole amount goes
    // out next. With 7 held, a token saying 5 leads to a delta of 2, and a token without the key
    // to 7.
    _lastSyncedTotals.clear();
    for (const auto& [type, amount] : server) _lastSyncedTotals[type] = amount;
    _inFlightDeltas.clear();
    retouchUnsynced();
    return true;
}

nlohmann::ordered_json PlayerMaterialsInventory::ExportToSharedInventory() const {
    nlohmann::ordered_json map = nlohmann::ordered_json::object();
    for (const auto type : LaborResourceRegistry::GetAllResources()) map[LaborResourceRegistry::ToKey(type)] = GetAmount(type);
    return map;
}

void PlayerMaterialsInventory::ResetToZero() {
    for (const auto type : LaborResourceRegistry::GetAllResources()) {
        const int32_t old = GetAmount(type);
        _materials[type] = 0;
        if (old != 0) {
            // Touched although the synced total is cleared below, so the next export carries the
            // key with a delta of 0.
            touch(type);
            OnMaterialChanged.raise(type, 0, saturate(-static_cast<int64_t>(old)));
        }
    }
    // The cloud has nothing for these materials: what was synced before is gone with it, so a
    // later export must not send minus the old totals.
    _lastSyncedTotals.clear();
    _inFlightDeltas.clear();
    saveLocalCopy();
}

void PlayerMaterialsInventory::saveLocalCopy() const {
    if (_keepsLocalCopy) engine::Prefs::setString(LocalMaterialsKey, ExportToSharedInventory().dump());
}

void PlayerMaterialsInventory::SetKeepsLocalCopy(bool keep) {
    _keepsLocalCopy = keep;
    if (!keep || !engine::Prefs::hasKey(LocalMaterialsKey)) return;
    // With exceptions turned off, unreadable text parses to a discarded value, which is not an
    // object and so ends in the error branch below.
    const auto copy = nlohmann::json::parse(engine::Prefs::getString(LocalMaterialsKey), nullptr, false);
    const auto amounts = copy.is_object() ? readAmounts(copy) : std::nullopt;
    if (!amounts) {
        engine::Log::error("[PlayerMaterialsInventory] The kept materials could not be read; the amounts stay as they are.");
        return;
    }
    // Only the amounts are restored; synced totals and touched marks stay as they were.
    for (const auto& [type, amount] : *amounts) {
        const int32_t old = GetAmount(type);
        _materials[type] = amount;
        if (amount != old) OnMaterialChanged.raise(type, amount, saturate(static_cast<int64_t>(amount) - old));
    }
}

void PlayerMaterialsInventory::ResetForNewGame() {
    // Switched off without deleting the stored preference, and nothing below saves, so the zeros
    // do not overwrite that copy.
    _keepsLocalCopy = false;
    // Zeroed in place because the entries must remain: clearing the map would make knows() refuse
    // each material from then on.
    for (auto& [type, amount] : _materials) amount = 0;
    _lastSyncedTotals.clear();
    _inFlightDeltas.clear();
    _touchedMaterials.clear();
}

}  // namespace Drevikon::Vozerud::Labor

namespace {
// The constant exists for its initialiser, which registers the reset at program start. The lambda
// calls Instance() only when the reset runs, so registering does not create the inventory.
[[maybe_unused]] const bool kResetRegistered =
    engine::GlobalResets::add(engine::ResetStage::Services, "Drevikon::Vozerud::Labor::PlayerMaterialsInventory", [] { Drevikon::Vozerud::Labor::PlayerMaterialsInventory::Instance().ResetForNewGame(); });
}  // namespace
