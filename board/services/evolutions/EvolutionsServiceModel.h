#pragma once
// How far the player has discovered each evolution chain: chain id -> progress, where
// progress n means the first n kinds of the chain are known. Kept in the order the chains
// were first entered, which is the order the record lists them in.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Blendora::Game::Services {

class EvolutionsServiceModel {
public:
    using Entry = std::pair<std::string, std::int32_t>;

    std::optional<std::int32_t> Find(std::string_view evolutionId) const;
    // Sets the chain's progress; a new chain goes last.
    void Set(std::string_view evolutionId, std::int32_t progress);
    const std::vector<Entry>& EvolutionsProgress() const { return _evolutionsProgress; }

private:
    // Saved (as EvolutionsProgressData):
    std::vector<Entry> _evolutionsProgress;
};

}  // namespace Blendora::Game::Services
