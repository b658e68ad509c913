#pragma once
// A phrase set: localisation keys a walker may say, each with an optional icon and an optional
// shop tie. At a shop the shop's own lines win; elsewhere a general line, and a set with only
// shop lines still yields one of them anywhere.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mall/bubbles/MallCharacterCategory.h"

namespace Drevikon::Mall::Speech {

struct MallDialogueEntry {
    std::string LocalizationKey;
    std::string Icon;  // sprite name; empty for none
    std::string ShopBuildingId;
};

class MallDialogueSetSO {
public:
    MallDialogueSetSO() = default;
    MallDialogueSetSO(std::string characterId, MallCharacterCategory category, std::vector<std::optional<MallDialogueEntry>> entries)
        : _characterId(std::move(characterId)), _category(category), _entries(std::move(entries)) {}

    const std::string& CharacterId() const { return _characterId; }
    MallCharacterCategory Category() const { return _category; }
    // Empty slots stand for missing entries.
    const std::vector<std::optional<MallDialogueEntry>>& Entries() const { return _entries; }
    bool HasEntries() const { return !_entries.empty(); }

    std::optional<MallDialogueEntry> GetRandomEntry(const std::string& shopBuildingId) const;
    std::vector<std::string> Validate() const;

    // The shipped sets: the ambient characters' and the starters'.
    static std::shared_ptr<const MallDialogueSetSO> DefaultAmbient();
    static std::shared_ptr<const MallDialogueSetSO> DefaultStarters();

private:
    std::string _characterId;
    MallCharacterCategory _category = MallCharacterCategory::AmbientNpc;
    std::vector<std::optional<MallDialogueEntry>> _entries;
};

}  // namespace Drevikon::Mall::Speech
