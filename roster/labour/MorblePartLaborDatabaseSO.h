#pragma once
// Every part labour config, found by part id or by part type and name. The two lookups ignore
// letter case and are built on the first lookup (and again after SetPartsList), because the
// creature screens ask for every part of every Morble they show.
//
// Name keys: "<type>-<name>" in lower case (a later entry replaces an earlier one) and the bare
// lower-case name (the first entry keeps it). Main thread only.
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "roster/labour/MorblePartConfigSO.h"
#include "roster/model/OrdinalIgnoreCase.h"

namespace Drevikon::Vozerud::Configs {

class MorblePartLaborDatabaseSO {
public:
    MorblePartLaborDatabaseSO() = default;
    explicit MorblePartLaborDatabaseSO(std::vector<MorblePartLaborConfigPtr> parts) : _allParts(std::move(parts)) {}

    std::span<const MorblePartLaborConfigPtr> AllParts() const { return _allParts; }
    int TotalCount() const { return static_cast<int>(_allParts.size()); }
    void SetPartsList(std::vector<MorblePartLaborConfigPtr> parts);
    void InitializeLookupIfNeeded() const;

    // By id, then by either name key; null for empty text or an unlisted part.
    MorblePartLaborConfigPtr GetPart(std::string_view partIdOrName) const;
    // By "<type>-<name>", then as GetPart(name); null for an empty name.
    MorblePartLaborConfigPtr GetPart(Model::MorblePartType type, std::string_view partName) const;
    std::vector<MorblePartLaborConfigPtr> GetPartsByClass(Model::MorbleClassType classType) const;
    std::vector<MorblePartLaborConfigPtr> GetPartsByType(Model::MorblePartType type) const;

    // The typed name key: "horn-copper ladle".
    static std::string TypedNameKey(Model::MorblePartType type, std::string_view partName);

private:
    using Lookup = std::unordered_map<std::string, MorblePartLaborConfigPtr, Model::OrdinalIgnoreCase::Hash,
                                      Model::OrdinalIgnoreCase>;
    // Content:
    std::vector<MorblePartLaborConfigPtr> _allParts;
    // Not saved; built on first use:
    mutable Lookup _byId;
    mutable Lookup _byName;
    mutable bool _lookupsBuilt = false;
};

}  // namespace Drevikon::Vozerud::Configs
