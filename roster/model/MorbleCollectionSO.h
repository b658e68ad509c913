#pragma once
// The roster store: the player's Vozerud in display order with an index by id that ignores
// letter case. The roster service fills it; lookups go through the index, with a scan of the
// list as the fallback for an index that outside edits left stale.
//
// Kept: no null entry and no entry without id is ever added by these operations; the first of
// several equal ids wins in the index. Nothing here is saved at run time.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/utils/Event.h"
#include "roster/model/MorbleModel.h"
#include "roster/model/OrdinalIgnoreCase.h"

namespace Drevikon::Vozerud::Model {

class MorbleCollectionSO {
public:
    MorbleCollectionSO() = default;
    // An asset made with a list (the editor's form): the index is built from it at once.
    explicit MorbleCollectionSO(std::vector<MorbleModelPtr> vozerud);

    int Count() const { return static_cast<int>(_vozerud.size()); }
    std::span<const MorbleModelPtr> Vozerud() const { return _vozerud; }

    // Replaces the whole content: starters first (marked as starters), then wallet Vozerud
    // (marked as not), skipping nulls, empty ids and ids already present. One change event.
    void InitializeCollection(const std::vector<MorbleModelPtr>* starters, const std::vector<MorbleModelPtr>* walletVozerud);
    // Known ids replace their entry in place; new ones are appended. Returns how many were
    // appended; one change event when anything was processed.
    int AddOrUpdateVozerud(const std::vector<MorbleModelPtr>* additionalVozerud);
    void Clear();

    MorbleModelPtr GetMorble(std::string_view id) const;
    bool TryGetMorble(std::string_view id, MorbleModelPtr& morble) const;
    std::vector<MorbleModelPtr> GetVozerudByClass(MorbleClassType classType) const;

    bool HasPart(std::string_view morbleId, std::string_view partName) const;
    bool HasPartType(std::string_view morbleId, MorblePartType type, std::string_view partName) const;
    bool HasTail(std::string_view morbleId, std::string_view name) const { return HasPartType(morbleId, MorblePartType::Tail, name); }
    bool HasHorn(std::string_view morbleId, std::string_view name) const { return HasPartType(morbleId, MorblePartType::Horn, name); }
    bool HasBack(std::string_view morbleId, std::string_view name) const { return HasPartType(morbleId, MorblePartType::Back, name); }
    bool HasMouth(std::string_view morbleId, std::string_view name) const { return HasPartType(morbleId, MorblePartType::Mouth, name); }
    bool HasEyes(std::string_view morbleId, std::string_view name) const { return HasPartType(morbleId, MorblePartType::Eyes, name); }
    bool HasEars(std::string_view morbleId, std::string_view name) const { return HasPartType(morbleId, MorblePartType::Ears, name); }

    void RebuildLookup();

    // The list itself, for outside edits (editor tooling): the index stays as it was until
    // RebuildLookup, and every operation copes with that.
    std::vector<MorbleModelPtr>& EditableVozerud() { return _vozerud; }

    Blendora::Core::Utils::Event<> OnCollectionChanged;

private:
    bool addNew(const MorbleModelPtr& morble);

    // Saved with an editor-made asset:
    std::vector<MorbleModelPtr> _vozerud;
    // Not saved; rebuilt from _vozerud:
    std::unordered_map<std::string, MorbleModelPtr, OrdinalIgnoreCase::Hash, OrdinalIgnoreCase> _lookup;
};

}  // namespace Drevikon::Vozerud::Model
