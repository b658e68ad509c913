#pragma once
// The one configuration asset the board loads ("Configs/ConfigsContainer"): it names every
// other config. Built by ConfigsLoader from the JSON assets under resources/Configs/
// (format in resources/Configs/README.md). Parts that failed to load are null.
//
// The container owns every element kind it loaded (Elements), so drop tables, which refer
// to their kinds weakly, stay whole while it lives.
#include <memory>
#include <vector>

#include "core/config/ElementPrefab.h"
#include "core/config/GameConfig.h"
#include "core/config/LevelConfig.h"
#include "core/config/effects/EffectConfig.h"
#include "core/config/hints/HintsConfig.h"
#include "core/config/icons/GameIconsConfig.h"
#include "core/config/inventory/InventoryConfig.h"
#include "core/config/levelup/LevelUpConfig.h"

namespace Blendora::Game::Configs {

struct ConfigsContainer {
    std::vector<ElementPrefab> Prefabs;
    std::shared_ptr<Core::Configs::GameConfig> GameConfig;
    std::shared_ptr<Core::Configs::Icons::GameIconsConfig> IconsConfig;
    std::shared_ptr<Core::Configs::Inventory::InventoryConfig> InventoryConfig;
    std::shared_ptr<Core::Configs::LevelConfig> LevelConfig;
    std::shared_ptr<Core::Configs::LevelUp::LevelUpConfig> LevelUpConfig;
    std::shared_ptr<Core::Configs::Hints::HintsConfig> HintsConfig;
    std::vector<Core::Configs::Effects::EffectConfigPtr> EffectConfigs;

    // Every element kind of the element files, in file order.
    std::vector<Core::Configs::Elements::ElementConfigPtr> Elements;
};

}  // namespace Blendora::Game::Configs
