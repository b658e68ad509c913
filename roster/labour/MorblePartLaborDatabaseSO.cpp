/*
 * Serves part configs from two hash maps filled from the parts list. Replacing the list only
 * clears a flag, and the next GetPart rebuilds both maps. The queries by class and by type skip
 * the maps and scan the list, so their results keep its order.
 */
#include "roster/labour/MorblePartLaborDatabaseSO.h"

#include "engine/text/AsciiCase.h"

namespace Drevikon::Vozerud::Configs {

std::string MorblePartLaborDatabaseSO::TypedNameKey(Model::MorblePartType type, std::string_view partName) {
    return engine::asciiLower(Model::ToString(type) + "-" + std::string(partName));
}

void MorblePartLaborDatabaseSO::SetPartsList(std::vector<MorblePartLaborConfigPtr> parts) {
    _allParts = std::move(parts);
    // The maps keep the old configs alive until the next lookup rebuilds them.
    _lookupsBuilt = false;
}

void MorblePartLaborDatabaseSO::InitializeLookupIfNeeded() const {
    if (_lookupsBuilt) return;
    _byId.clear();
    _byName.clear();
    for (const auto& part : _allParts) {
        // Null entries are left out of the lookups, though TotalCount still counts them.
        if (!part) continue;
        // A later part with the same id replaces the earlier one.
        if (!part->partId.empty()) _byId[part->partId] = part;
        if (!part->partName.empty()) {
            _byName[TypedNameKey(part->partType, part->partName)] = part;
            _byName.try_emplace(engine::asciiLower(part->partName), part);
        }
    }
    _lookupsBuilt = true;
}

MorblePartLaborConfigPtr MorblePartLaborDatabaseSO::GetPart(std::string_view partIdOrName) const {
    if (partIdOrName.empty()) return nullptr;
    InitializeLookupIfNeeded();
    if (auto it = _byId.find(partIdOrName); it != _byId.end()) return it->second;
    if (auto it = _byName.find(partIdOrName); it != _byName.end()) return it->second;
    return nullptr;
}

MorblePartLaborConfigPtr MorblePartLaborDatabaseSO::GetPart(Model::MorblePartType type, std::string_view partName) const {
    if (partName.empty()) return nullptr;
    InitializeLookupIfNeeded();
    if (auto it = _byName.find(TypedNameKey(type, partName)); it != _byName.end()) return it->second;
    // The name alone may match an id or a part of another type, so the result's partType can
    // differ from the type asked for.
    return GetPart(partName);
}

std::vector<MorblePartLaborConfigPtr> MorblePartLaborDatabaseSO::GetPartsByClass(Model::MorbleClassType classType) const {
    std::vector<MorblePartLaborConfigPtr> out;
    for (const auto& part : _allParts)
        if (part && part->classType == classType) out.push_back(part);
    return out;
}

std::vector<MorblePartLaborConfigPtr> MorblePartLaborDatabaseSO::GetPartsByType(Model::MorblePartType type) const {
    std::vector<MorblePartLaborConfigPtr> out;
    for (const auto& part : _allParts)
        if (part && part->partType == type) out.push_back(part);
    return out;
}

}  // namespace Drevikon::Vozerud::Configs
