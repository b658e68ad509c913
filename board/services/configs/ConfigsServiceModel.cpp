/*
 * Fills the look-up tables from the container's lists. Keyed tables refuse a second entry for a
 * key and report it to the caller, while the element kinds are flattened from the level's chains
 * into one list that may hold repeats.
 */
#include "board/services/configs/ConfigsServiceModel.h"

#include "engine/log/Log.h"

namespace Blendora::Game::Configs::Services {

bool ConfigsServiceModel::StoreElementsPrefabs(const std::vector<ElementPrefab>& prefabs) {
    for (const auto& prefab : prefabs) {
        // emplace never overwrites: for a taken key it returns false in second and the first entry
        // stays.
        if (!_prefabs.emplace(prefab.Type, prefab.Prefab).second) {
            engine::Log::error("[ConfigsServiceModel] Two element view templates for the type " +
                               std::string(Core::Configs::Types::ToString(prefab.Type)) + ".");
            return false;
        }
    }
    return true;
}

bool ConfigsServiceModel::StoreEffectsConfigs(const std::vector<Core::Configs::Effects::EffectConfigPtr>& effects) {
    for (const auto& effect : effects) {
        // Null effects are skipped and don't count as a failure.
        if (!effect) continue;
        if (!_effectConfigs.emplace(effect->Name, effect).second) {
            engine::Log::error("[ConfigsServiceModel] Two effect configs are named \"" + effect->Name + "\".");
            return false;
        }
    }
    return true;
}

// The kind list is appended to, not cleared, so a level should be stored once per model; a second
// call would list the kinds of both.
void ConfigsServiceModel::StoreLevelConfig(std::shared_ptr<const Core::Configs::LevelConfig> config) {
    _levelConfig = std::move(config);
    if (_levelConfig) ExtractElementsConfigs(*_levelConfig);
}

// Chains holding A, B and then B, C give the list A, B, B, C. Null chains and null kinds are
// dropped here, so readers of the list may dereference its entries.
void ConfigsServiceModel::ExtractElementsConfigs(const Core::Configs::LevelConfig& level) {
    const auto* chains = level.EvolutionsScheme ? level.EvolutionsScheme->Evolution() : nullptr;
    if (!chains) return;
    for (const auto& chain : *chains) {
        if (!chain) continue;
        for (const auto& kind : chain->Chain)
            if (kind) _elementConfigs.push_back(kind);
    }
}

}  // namespace Blendora::Game::Configs::Services
