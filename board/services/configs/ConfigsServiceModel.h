#pragma once
// What the configs service keeps after loading: the container's assets, the effect settings
// by name, the element view templates by element type, and every element kind of the
// level's chains in scheme and chain order (a kind in two chains is listed twice; look-ups
// by id find its first place). Filled once by the service, read-only afterwards.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/config/ElementPrefab.h"
#include "core/config/GameConfig.h"
#include "core/config/LevelConfig.h"
#include "core/config/effects/EffectConfig.h"
#include "core/config/elements/ElementConfig.h"
#include "core/config/hints/HintsConfig.h"
#include "core/config/icons/GameIconsConfig.h"
#include "core/config/inventory/InventoryConfig.h"
#include "core/config/levelup/LevelUpConfig.h"
#include "core/field/ElementType.h"

namespace Blendora::Game::Configs::Services {

class ConfigsServiceModel {
public:
    using ElementType = Core::Configs::Types::ElementType;

    // False (logged) when two entries share a type; the entries before it stay.
    bool StoreElementsPrefabs(const std::vector<ElementPrefab>& prefabs);
    // False (logged) when two effects share a name; the entries before it stay.
    bool StoreEffectsConfigs(const std::vector<Core::Configs::Effects::EffectConfigPtr>& effects);
    void StoreGameConfig(std::shared_ptr<const Core::Configs::GameConfig> config) { _gameConfig = std::move(config); }
    void StoreIconsConfig(std::shared_ptr<const Core::Configs::Icons::GameIconsConfig> config) {
        _iconsConfig = std::move(config);
    }
    void StoreInventoryConfig(std::shared_ptr<const Core::Configs::Inventory::InventoryConfig> config) {
        _inventoryConfig = std::move(config);
    }
    void StoreLevelUpConfig(std::shared_ptr<const Core::Configs::LevelUp::LevelUpConfig> config) {
        _levelUpConfig = std::move(config);
    }
    void StoreHintsConfig(std::shared_ptr<const Core::Configs::Hints::HintsConfig> config) {
        _hintsConfig = std::move(config);
    }
    // Sets the level and appends the element kinds of its chains.
    void StoreLevelConfig(std::shared_ptr<const Core::Configs::LevelConfig> config);
    // Appends every kind of every chain of the level's scheme, in order, without de-duplicating.
    void ExtractElementsConfigs(const Core::Configs::LevelConfig& level);

    const std::shared_ptr<const Core::Configs::GameConfig>& GameConfig() const { return _gameConfig; }
    const std::shared_ptr<const Core::Configs::Icons::GameIconsConfig>& IconsConfig() const { return _iconsConfig; }
    const std::shared_ptr<const Core::Configs::Inventory::InventoryConfig>& InventoryConfig() const {
        return _inventoryConfig;
    }
    const std::shared_ptr<const Core::Configs::LevelConfig>& LevelConfig() const { return _levelConfig; }
    const std::shared_ptr<const Core::Configs::LevelUp::LevelUpConfig>& LevelUpConfig() const {
        return _levelUpConfig;
    }
    const std::shared_ptr<const Core::Configs::Hints::HintsConfig>& HintsConfig() const { return _hintsConfig; }
    const std::map<std::string, Core::Configs::Effects::EffectConfigPtr, std::less<>>& EffectConfigs() const {
        return _effectConfigs;
    }
    // Element view template paths.
    const std::map<ElementType, std::string>& Prefabs() const { return _prefabs; }
    const std::vector<Core::Configs::Elements::ElementConfigPtr>& ElementConfigs() const { return _elementConfigs; }

private:
    std::shared_ptr<const Core::Configs::GameConfig> _gameConfig;
    std::shared_ptr<const Core::Configs::Icons::GameIconsConfig> _iconsConfig;
    std::shared_ptr<const Core::Configs::Inventory::InventoryConfig> _inventoryConfig;
    std::shared_ptr<const Core::Configs::LevelConfig> _levelConfig;
    std::shared_ptr<const Core::Configs::LevelUp::LevelUpConfig> _levelUpConfig;
    std::shared_ptr<const Core::Configs::Hints::HintsConfig> _hintsConfig;
    std::map<std::string, Core::Configs::Effects::EffectConfigPtr, std::less<>> _effectConfigs;
    std::map<ElementType, std::string> _prefabs;
    std::vector<Core::Configs::Elements::ElementConfigPtr> _elementConfigs;
};

}  // namespace Blendora::Game::Configs::Services
