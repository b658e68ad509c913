#pragma once
// Game-wide numbers: energy, the new player's balances, the level label, the save interval.
#include <cstdint>
#include <string>

namespace Blendora::Core::Configs {

struct GameConfig {
    std::int32_t EnergyCap = 0;          // the most energy that recharges by itself
    std::int32_t EnergyRestoreTime = 0;  // seconds per energy point
    std::int32_t InitialSoftCurrency = 0;
    std::int32_t InitialHardCurrency = 0;
    std::int32_t InitialSplittersCount = 0;
    std::string LevelString;             // label of an element's level in its chain
    float SaveInterval = 10.0f;          // seconds between interval saves
};

}  // namespace Blendora::Core::Configs
