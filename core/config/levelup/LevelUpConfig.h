#pragma once
// The level-up table: entry i describes level i + 1.
#include <vector>

#include "core/config/levelup/LevelUpParameters.h"

namespace Blendora::Core::Configs::LevelUp {

struct LevelUpConfig {
    std::vector<LevelUpParameters> LevelUp;
};

}  // namespace Blendora::Core::Configs::LevelUp
