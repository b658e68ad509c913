/*
 * Holds the creatures in a list that gives their order and in an index by id, both pointing at the
 * same objects. Operations that add or replace write to both, and GetMorble asks the index first
 * and scans the list only on a miss. Edits made through EditableVozerud bypass the index, so
 * AddOrUpdateVozerud and GetMorble allow for the two disagreeing. Bulk changes raise their event
 * once, after list and index are both up to date.
 */
#include "roster/model/MorbleCollectionSO.h"

#include <algorithm>

namespace Drevikon::Vozerud::Model {

MorbleCollectionSO::MorbleCollectionSO(std::vector<MorbleModelPtr> vozerud) : _vozerud(std::move(vozerud)) {
    RebuildLookup();
}

// Duplicates stay in the list and only the index prefers the first: "A1" and "a1" both count, but
// either id finds the first. No change event is raised.
void MorbleCollectionSO::RebuildLookup() {
    _lookup.clear();
    for (const auto& morble : _vozerud) {
        if (!morble || morble->id.empty()) continue;
        _lookup.try_emplace(morble->id, morble);  // the first of equal ids wins
    }
}

bool MorbleCollectionSO::addNew(const MorbleModelPtr& morble) {
    if (!morble || morble->id.empty() || _lookup.contains(std::string_view(morble->id))) return false;
    _vozerud.push_back(morble);
    _lookup.emplace(morble->id, morble);
    return true;
}

void MorbleCollectionSO::InitializeCollection(const std::vector<MorbleModelPtr>* starters,
                                              const std::vector<MorbleModelPtr>* walletVozerud) {
    _vozerud.clear();
    _lookup.clear();
    const auto take = [this](const std::vector<MorbleModelPtr>* source, bool starter) {
        if (!source) return;
        for (const auto& morble : *source) {
            // addNew makes the same check, but it has to come before the flag is written: a
            // creature object present in both sources would otherwise lose its starter mark in the
            // wallet pass.
            if (!morble || morble->id.empty() || _lookup.contains(std::string_view(morble->id))) continue;
            morble->isStarter = starter;
            addNew(morble);
        }
    };
    take(starters, true);
    take(walletVozerud, false);
    OnCollectionChanged.raise();
}

int MorbleCollectionSO::AddOrUpdateVozerud(const std::vector<MorbleModelPtr>* additionalVozerud) {
    if (!additionalVozerud) return 0;
    int appended = 0;
    bool changed = false;
    for (const auto& morble : *additionalVozerud) {
        if (!morble || morble->id.empty()) continue;
        // Set for replacements too, so a return value of 0 can still come with a change event.
        changed = true;
        auto indexed = _lookup.find(std::string_view(morble->id));
        if (indexed == _lookup.end()) {
            _vozerud.push_back(morble);
            _lookup.emplace(morble->id, morble);
            ++appended;
            continue;
        }
        // The indexed object is searched for first; the id comparison then finds an entry that an
        // outside edit swapped for another object with the same id.
        auto position = std::find(_vozerud.begin(), _vozerud.end(), indexed->second);
        if (position == _vozerud.end())
            position = std::find_if(_vozerud.begin(), _vozerud.end(), [&](const MorbleModelPtr& entry) {
                return entry && OrdinalIgnoreCase::equal(entry->id, morble->id);
            });
        if (position != _vozerud.end()) {
            *position = morble;
        } else {
            // The index outlived an outside edit that took the creature out of the list: without
            // this it would be reachable by id but missing from the roster.
            _vozerud.push_back(morble);
            ++appended;
        }
        // Only the object is replaced; the key keeps its first spelling, which still matches
        // because the index ignores case.
        indexed->second = morble;
    }
    if (changed) OnCollectionChanged.raise();
    return appended;
}

void MorbleCollectionSO::Clear() {
    _vozerud.clear();
    _lookup.clear();
    OnCollectionChanged.raise();
}

MorbleModelPtr MorbleCollectionSO::GetMorble(std::string_view id) const {
    if (id.empty()) return nullptr;
    // A hit is returned without checking the list, so a creature taken out by an outside edit is
    // still found until RebuildLookup. The scan below finds one that was added that way.
    if (auto it = _lookup.find(id); it != _lookup.end()) return it->second;
    for (const auto& morble : _vozerud)
        if (morble && OrdinalIgnoreCase::equal(morble->id, id)) return morble;
    return nullptr;
}

bool MorbleCollectionSO::TryGetMorble(std::string_view id, MorbleModelPtr& morble) const {
    morble = GetMorble(id);
    return morble != nullptr;
}

std::vector<MorbleModelPtr> MorbleCollectionSO::GetVozerudByClass(MorbleClassType classType) const {
    std::vector<MorbleModelPtr> result;
    for (const auto& morble : _vozerud)
        if (morble && morble->morbleClass == classType) result.push_back(morble);
    return result;
}

bool MorbleCollectionSO::HasPart(std::string_view morbleId, std::string_view partName) const {
    if (partName.empty()) return false;
    const auto morble = GetMorble(morbleId);
    if (!morble) return false;
    return std::any_of(morble->parts.begin(), morble->parts.end(), [&](const MorblePartModel& part) {
        return !part.name.empty() && OrdinalIgnoreCase::contains(part.name, partName);
    });
}

bool MorbleCollectionSO::HasPartType(std::string_view morbleId, MorblePartType type, std::string_view partName) const {
    const auto morble = GetMorble(morbleId);
    if (!morble) return false;
    const MorblePartModel* part = morble->GetPart(type);
    return part && !part->name.empty() && OrdinalIgnoreCase::contains(part->name, partName);
}

}  // namespace Drevikon::Vozerud::Model
