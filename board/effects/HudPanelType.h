#pragma once
// The HUD counters a flying element can land on.
#include <cstdint>

namespace Blendora::Game::Enums {

enum class HudPanelType : std::int32_t {
    None = 0,
    UserProgress = 1,
    SoftCurrency = 2,
    HardCurrency = 3,
    Energy = 4,
    ElementStock = 5,
};

}  // namespace Blendora::Game::Enums
