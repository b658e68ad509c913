#pragma once
#include <cstdint>
#include <vector>

#include "core/config/elements/ElementConfig.h"

namespace Blendora::Core::Configs::LevelUp {

struct LevelUpParameters {
    std::int32_t Experience = 0;  // experience needed to leave the level
    std::vector<Elements::ElementConfigPtr> Bonuses;  // the prizes of that level-up
};

}  // namespace Blendora::Core::Configs::LevelUp
