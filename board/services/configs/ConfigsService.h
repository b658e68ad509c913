#pragma once
// Loads the board's configuration container ("Configs/ConfigsContainer") once, at the first
// start-up command, and answers every configuration look-up of the board and of the other
// subsystems. Empty until Load ends; read-only afterwards, so the start-up worker thread may
// read it without locks. Sprites and element view templates are answered as resource paths.
//
// Look-ups by id, chain and icon are linear scans over one level's small tables.
#include <memory>

#include "board/services/configs/ConfigsServiceModel.h"
#include "core/config/ConfigsContainer.h"
#include "core/di/DiContainer.h"
#include "core/services/IConfigsService.h"

namespace Blendora::Game::Configs::Services {

class ConfigsService final : public Core::Services::IConfigsService {
public:
    using Interfaces = SimpleDI::InterfaceList<Core::Services::IConfigsService>;
    using IConfigsService::GetEffectConfig;

    // Reads the container on a worker thread and stores it on the main loop. A missing
    // container is logged and leaves the service empty. Meant to be called once.
    engine::Task<> Load() override;
    // Load's second half: stores a loaded container. All or nothing: a container with two
    // view templates of one element type or two effects of one name is refused (logged)
    // and the service stays empty. False when nothing was stored.
    bool StoreContainer(std::shared_ptr<const ConfigsContainer> container);

    std::shared_ptr<const Core::Configs::LevelConfig> LevelConfig() const override { return _model.LevelConfig(); }
    std::shared_ptr<const Core::Configs::GameConfig> GameConfig() const override { return _model.GameConfig(); }
    std::shared_ptr<const Core::Configs::Inventory::InventoryConfig> InventoryConfig() const override {
        return _model.InventoryConfig();
    }
    std::shared_ptr<const Core::Configs::Hints::HintsConfig> HintsConfig() const override {
        return _model.HintsConfig();
    }
    std::optional<std::string> GetCurrencyIcon(Core::Configs::Types::CurrencyType type) const override;
    Core::Configs::Data::EvolutionDataPtr GetEvolutionData(std::string_view evolutionId) const override;
    std::optional<std::string> GetEvolutionIdByElement(const Core::Configs::Elements::ElementConfig* element) const override;
    Core::Configs::Data::EvolutionDataPtr GetEvolutionByElement(
        const Core::Configs::Elements::ElementConfig* element) const override;
    Core::Configs::Effects::EffectConfigPtr GetEffectConfig(std::string_view name) const override;
    // Level 0 and 1 give the first entry; a level past the table gives the last.
    std::optional<Core::Configs::LevelUp::LevelUpParameters> GetLevelUpData(std::int32_t currentLevel) const override;
    std::optional<std::string> GetElementPrefab(Core::Configs::Types::ElementType type) const override;
    std::vector<Core::Configs::Elements::ElementConfigPtr> GetConfigs(ElementPredicate predicate = {}) const override;
    Core::Configs::Elements::ElementConfigPtr GetConfig(std::string_view id) const override;

private:
    const std::vector<Core::Configs::Data::EvolutionDataPtr>* Chains() const;

    // Own state, not saved:
    ConfigsServiceModel _model;
    // Owns every loaded element kind: drop tables refer to their kinds weakly.
    std::shared_ptr<const ConfigsContainer> _container;
};

}  // namespace Blendora::Game::Configs::Services
