#pragma once
// The player value a consumable element changes when it is used.
#include <cstdint>

namespace Blendora::Core::Configs::Types {

enum class ConsumableTargetType : std::int32_t {
    SoftCurrency = 0,
    HardCurrency = 1,
    Time = 2,
    Energy = 3,
    Experience = 4,
    Splitter = 5,
    TarnelToken = 6,
};

}  // namespace Blendora::Core::Configs::Types
