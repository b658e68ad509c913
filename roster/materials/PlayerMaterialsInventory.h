#pragma once
// The process-wide count of each raw material. Adds, consumes and sets amounts, announces
// every change, marks the cloud snapshot dirty, and keeps the bookkeeping by which the cloud
// state sends the backend's shared inventory only the changes since the last synchronisation.
//
// Amounts are 32-bit and saturate at the limits instead of wrapping. Materials are not part of
// the snapshot: their authoritative totals live in the backend's shared inventory, keyed by
// the registry keys. The sandbox session has no backend: there the amounts are also kept in a
// local stored preference, so that a restart neither loses nor refills them.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/utils/Event.h"
#include "roster/materials/LaborResourceType.h"

namespace Drevikon::Vozerud::Labor {

using Configs::LaborResourceType;

class PlayerMaterialsInventory {
public:
    static constexpr const char* PrefsPrefix = "Player_Material_";
    // The sandbox session's own copy: registry key -> amount.
    static constexpr const char* LocalMaterialsKey = "Pellucine_Local_Materials";

    // Created on first use; lives for the process.
    static PlayerMaterialsInventory& Instance();

    // Every material at 0; the obsolete per-material preferences are deleted unread.
    PlayerMaterialsInventory();

    int32_t GetAmount(LaborResourceType type) const;
    bool HasMaterial(LaborResourceType type, int32_t amount) const;
    // None and amounts of 0 or less are ignored.
    void AddMaterial(LaborResourceType type, int32_t amount);
    bool TryConsumeMaterial(LaborResourceType type, int32_t amount);
    void SetMaterial(LaborResourceType type, int32_t amount);
    std::unordered_map<LaborResourceType, int32_t> GetAllMaterials() const { return _materials; }

    // Shared-inventory delta protocol. Imports read a JSON object of key -> amount; anything
    // else changes nothing. An object with a value that is no 32-bit integer is refused whole
    // (false, logged) before anything is applied.
    bool ImportFromSharedInventory(const nlohmann::ordered_json* token);
    bool ImportFromSharedInventory(const nlohmann::json* token);
    // For each material changed since the last acknowledgement: key -> amount - last synced,
    // remembered as in flight. Written into the caller's object (shared with the roster's deltas).
    void ExportDeltas(nlohmann::ordered_json* map);
    // With the backend's answer: its totals are taken, plus what changed here while the call was
    // under way; without: the in-flight deltas count as synced. Then nothing is in flight, and
    // what still differs from the synced totals goes out with the next export.
    void AcknowledgeDeltas(const nlohmann::ordered_json* token);
    // After an exchange whose outcome is unknown: the backend's totals (none: nothing) become
    // the synced ones, the amounts here stay, nothing is in flight. False (nothing changed) for
    // an object with a value that is no 32-bit integer.
    bool RebaseSharedInventory(const nlohmann::ordered_json* token);
    // Every registry material's key -> absolute amount, in registry order.
    nlohmann::ordered_json ExportToSharedInventory() const;
    // The cloud holds no shared inventory: every amount and every last-synced total to 0.
    void ResetToZero();

    // Sandbox: keep the amounts in LocalMaterialsKey too; turning it on reads them back (a copy
    // that cannot be read is logged and left, and the amounts stay as they are).
    void SetKeepsLocalCopy(bool keep);
    bool KeepsLocalCopy() const { return _keepsLocalCopy; }
    // A new game in the same process: every amount and all bookkeeping to nothing, no local
    // copy, nothing announced.
    void ResetForNewGame();

    int32_t LastSyncedTotal(LaborResourceType type) const;
    bool IsTouched(LaborResourceType type) const;
    size_t InFlightCount() const { return _inFlightDeltas.size(); }

    // (material, new total, change)
    Blendora::Core::Utils::Event<LaborResourceType, int32_t, int32_t> OnMaterialChanged;

private:
    bool knows(LaborResourceType type) const { return _materials.contains(type); }
    void touch(LaborResourceType type);
    void store(LaborResourceType type, int32_t amount, bool markDirty);
    template <class BasicJson>
    bool importObject(const BasicJson* token);
    template <class BasicJson>
    static std::optional<std::vector<std::pair<LaborResourceType, int32_t>>> readAmounts(const BasicJson& token);
    void retouchUnsynced();
    void saveLocalCopy() const;

    // Not saved (counts start at 0 each run; the cloud's import fills them):
    std::unordered_map<LaborResourceType, int32_t> _materials;
    std::unordered_map<LaborResourceType, int32_t> _lastSyncedTotals;
    std::unordered_map<LaborResourceType, int64_t> _inFlightDeltas;
    // Changed since the last acknowledgement, in the order first changed.
    std::vector<LaborResourceType> _touchedMaterials;
    bool _keepsLocalCopy = false;
};

}  // namespace Drevikon::Vozerud::Labor
