#pragma once
// Flags naming the board records to save.
#include <cstdint>

namespace Blendora::Core::Saves {

enum class GameSaveType : std::int32_t {
    Field = 1,
    Inventory = 2,
    User = 4,
    Stock = 8,
    EvolutionsProgress = 16,
    All = 31,
};

constexpr GameSaveType operator|(GameSaveType a, GameSaveType b) {
    return static_cast<GameSaveType>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr GameSaveType operator&(GameSaveType a, GameSaveType b) {
    return static_cast<GameSaveType>(static_cast<std::int32_t>(a) & static_cast<std::int32_t>(b));
}
// Whether every flag of part is set in value.
constexpr bool HasFlag(GameSaveType value, GameSaveType part) { return (value & part) == part; }

}  // namespace Blendora::Core::Saves
