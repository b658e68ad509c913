/*
 * Reads the configs container on a worker thread, fills a fresh model from it on the main thread,
 * and answers look-ups from that model. The model replaces the kept one only once it is complete,
 * so a refused container changes nothing. Before a container is stored, or when an asset is
 * absent, look-ups give null, nullopt or an empty list instead of failing. Chain look-ups share
 * one helper that walks from the level to its scheme.
 */
#include "board/services/configs/ConfigsService.h"

#include <algorithm>

#include "core/config/ConfigsConstants.h"
#include "core/config/ConfigsLoader.h"
#include "engine/log/Log.h"
#include "engine/tasks/Awaiters.h"

namespace Blendora::Game::Configs::Services {

using Core::Configs::Data::EvolutionDataPtr;
using Core::Configs::Elements::ElementConfig;
using Core::Configs::Elements::ElementConfigPtr;

engine::Task<> ConfigsService::Load() {
    co_await engine::switchToWorker();
    std::shared_ptr<const ConfigsContainer> container =
        Core::Configs::ConfigsLoader::LoadContainer(Core::Configs::ConfigsConstants::ConfigsPath);
    // The result is tested and stored only after this switch, so the model is never written from
    // the worker.
    co_await engine::switchToMainThread();
    if (!container) {
        engine::Log::info("[ConfigsService] Something went wrong while loading configs container.");
        co_return;
    }
    StoreContainer(std::move(container));
}

// Fills a local model and moves it into place last. A duplicate key can leave that local model
// partly filled, but it is then dropped and _model and _container keep what they had.
bool ConfigsService::StoreContainer(std::shared_ptr<const ConfigsContainer> container) {
    if (!container) return false;
    ConfigsServiceModel model;
    bool stored = model.StoreElementsPrefabs(container->Prefabs);
    if (stored) {
        model.StoreGameConfig(container->GameConfig);
        model.StoreIconsConfig(container->IconsConfig);
        model.StoreInventoryConfig(container->InventoryConfig);
        model.StoreLevelConfig(container->LevelConfig);
        model.StoreLevelUpConfig(container->LevelUpConfig);
        stored = model.StoreEffectsConfigs(container->EffectConfigs);
        model.StoreHintsConfig(container->HintsConfig);
    }
    if (!stored) {
        engine::Log::error("[ConfigsService] The configs container holds two entries for one key; no configs were "
                           "stored.");
        return false;
    }
    _model = std::move(model);
    _container = std::move(container);
    return true;
}

// Null when the level, its scheme or the scheme's list is absent. The pointer carries no
// ownership, so callers use it at once and don't keep it across a new store.
const std::vector<EvolutionDataPtr>* ConfigsService::Chains() const {
    const auto& level = _model.LevelConfig();
    return level && level->EvolutionsScheme ? level->EvolutionsScheme->Evolution() : nullptr;
}

std::optional<std::string> ConfigsService::GetCurrencyIcon(Core::Configs::Types::CurrencyType type) const {
    const auto& icons = _model.IconsConfig();
    if (!icons) return std::nullopt;
    for (const auto& icon : icons->InfoPanelCurrencyIcons)
        if (icon.CurrencyType == type) return icon.CurrencyIcon;
    return std::nullopt;
}

EvolutionDataPtr ConfigsService::GetEvolutionData(std::string_view evolutionId) const {
    const auto* chains = Chains();
    if (!chains) return nullptr;
    for (const auto& chain : *chains)
        if (chain && chain->Id == evolutionId) return chain;
    return nullptr;
}

std::optional<std::string> ConfigsService::GetEvolutionIdByElement(const ElementConfig* element) const {
    EvolutionDataPtr chain = GetEvolutionByElement(element);
    if (!chain) return std::nullopt;
    return chain->Id;
}

// The first chain in scheme order wins, so a kind listed in two chains is always answered with the
// earlier one.
EvolutionDataPtr ConfigsService::GetEvolutionByElement(const ElementConfig* element) const {
    const auto* chains = Chains();
    if (!chains || !element) return nullptr;
    for (const auto& chain : *chains)
        if (chain && chain->Contains(element)) return chain;
    return nullptr;
}

Core::Configs::Effects::EffectConfigPtr ConfigsService::GetEffectConfig(std::string_view name) const {
    const auto& effects = _model.EffectConfigs();
    auto it = effects.find(name);
    return it == effects.end() ? nullptr : it->second;
}

std::optional<Core::Configs::LevelUp::LevelUpParameters> ConfigsService::GetLevelUpData(
    std::int32_t currentLevel) const {
    const auto& config = _model.LevelUpConfig();
    if (!config || config->LevelUp.empty()) return std::nullopt;
    // The empty table is ruled out above because size() - 1 would wrap around.
    const std::size_t last = config->LevelUp.size() - 1;
    // Levels count from 1 and indexes from 0: with three entries, level 2 reads index 1 and level
    // 5 is held at index 2. Levels below 1 are caught before the cast, since a negative number
    // would become a huge unsigned one and pick the last entry.
    const std::size_t index = currentLevel < 1 ? 0 : std::min(static_cast<std::size_t>(currentLevel) - 1, last);
    return config->LevelUp[index];
}

std::optional<std::string> ConfigsService::GetElementPrefab(Core::Configs::Types::ElementType type) const {
    const auto& prefabs = _model.Prefabs();
    auto it = prefabs.find(type);
    if (it == prefabs.end()) return std::nullopt;
    return it->second;
}

// Without a predicate the whole list is returned as a copy. The predicate gets a dereferenced
// kind, which relies on the model leaving null kinds out of its list.
std::vector<ElementConfigPtr> ConfigsService::GetConfigs(ElementPredicate predicate) const {
    const auto& all = _model.ElementConfigs();
    if (!predicate) return all;
    std::vector<ElementConfigPtr> chosen;
    std::copy_if(all.begin(), all.end(), std::back_inserter(chosen),
                 [&predicate](const ElementConfigPtr& config) { return predicate(*config); });
    return chosen;
}

ElementConfigPtr ConfigsService::GetConfig(std::string_view id) const {
    for (const auto& config : _model.ElementConfigs())
        if (config->Id() == id) return config;
    return nullptr;
}

}  // namespace Blendora::Game::Configs::Services
