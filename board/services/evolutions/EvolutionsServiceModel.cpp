/*
 * Keeps chain progress as id and number pairs in a list searched from the front, in the order the
 * ids were first set.
 */
#include "board/services/evolutions/EvolutionsServiceModel.h"

#include <algorithm>

namespace Blendora::Game::Services {

// An empty result means the id was never set, which callers can tell apart from a stored 0.
std::optional<std::int32_t> EvolutionsServiceModel::Find(std::string_view evolutionId) const {
    auto it = std::find_if(_evolutionsProgress.begin(), _evolutionsProgress.end(),
                           [evolutionId](const Entry& entry) { return entry.first == evolutionId; });
    if (it == _evolutionsProgress.end()) return std::nullopt;
    return it->second;
}

// Replaces the number of a known id in place, even with a lower one, so callers that must not
// lower progress compare first; a new id goes to the end.
void EvolutionsServiceModel::Set(std::string_view evolutionId, std::int32_t progress) {
    auto it = std::find_if(_evolutionsProgress.begin(), _evolutionsProgress.end(),
                           [evolutionId](const Entry& entry) { return entry.first == evolutionId; });
    if (it == _evolutionsProgress.end())
        _evolutionsProgress.emplace_back(std::string(evolutionId), progress);
    else
        it->second = progress;
}

}  // namespace Blendora::Game::Services
