#pragma once
// The level: board size in cells, the evolution scheme and the starting board.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/config/data/LevelElementData.h"
#include "core/config/schemes/SchemeObject.h"

namespace Blendora::Core::Configs {

struct LevelConfig {
    std::int32_t FieldWidth = 0;   // columns (GridPoint Y)
    std::int32_t FieldHeight = 0;  // rows (GridPoint X)
    std::shared_ptr<Schemes::SchemeObject> EvolutionsScheme;
    std::vector<Data::LevelElementData> FieldElementsData;
};

}  // namespace Blendora::Core::Configs
