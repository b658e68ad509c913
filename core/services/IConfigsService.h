#pragma once
// Every configuration lookup of the board and of the other subsystems.
// Sprites and element view templates are named by their resource paths.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/GameConfig.h"
#include "core/config/LevelConfig.h"
#include "core/config/data/EvolutionData.h"
#include "core/config/effects/EffectConfig.h"
#include "core/config/elements/ElementConfig.h"
#include "core/config/hints/HintsConfig.h"
#include "core/config/inventory/InventoryConfig.h"
#include "core/config/levelup/LevelUpParameters.h"
#include "engine/tasks/Task.h"

namespace Blendora::Core::Services {

class IConfigsService {
public:
    using ElementPredicate = std::function<bool(const Configs::Elements::ElementConfig&)>;

    virtual ~IConfigsService() = default;

    virtual engine::Task<> Load() = 0;
    // Null until loaded.
    virtual std::shared_ptr<const Configs::LevelConfig> LevelConfig() const = 0;
    virtual std::shared_ptr<const Configs::GameConfig> GameConfig() const = 0;
    virtual std::shared_ptr<const Configs::Inventory::InventoryConfig> InventoryConfig() const = 0;
    virtual std::shared_ptr<const Configs::Hints::HintsConfig> HintsConfig() const = 0;
    // The sprite's resource path.
    virtual std::optional<std::string> GetCurrencyIcon(Configs::Types::CurrencyType type) const = 0;
    virtual Configs::Data::EvolutionDataPtr GetEvolutionData(std::string_view evolutionId) const = 0;
    virtual std::optional<std::string> GetEvolutionIdByElement(const Configs::Elements::ElementConfig* element) const = 0;
    virtual Configs::Data::EvolutionDataPtr GetEvolutionByElement(const Configs::Elements::ElementConfig* element) const = 0;
    // The effect config of that name, whatever its class; see the typed form below.
    virtual Configs::Effects::EffectConfigPtr GetEffectConfig(std::string_view name) const = 0;
    virtual std::optional<Configs::LevelUp::LevelUpParameters> GetLevelUpData(std::int32_t currentLevel) const = 0;
    // The element view template's resource path.
    virtual std::optional<std::string> GetElementPrefab(Configs::Types::ElementType type) const = 0;
    // All kinds of the level's chains in scheme and chain order, or those the predicate takes.
    virtual std::vector<Configs::Elements::ElementConfigPtr> GetConfigs(ElementPredicate predicate = {}) const = 0;
    virtual Configs::Elements::ElementConfigPtr GetConfig(std::string_view id) const = 0;

    // The effect config of that name when it is a T; null otherwise.
    template <class T>
    std::shared_ptr<T> GetEffectConfig(std::string_view name) const {
        return std::dynamic_pointer_cast<T>(GetEffectConfig(name));
    }
};

}  // namespace Blendora::Core::Services
