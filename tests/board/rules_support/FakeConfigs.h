#pragma once
// Hand-made configuration for the rule tests: chains of kinds made in code, a level-up table
// and the hint interval, answered the way the configs service answers them.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/config/data/EvolutionData.h"
#include "core/services/IConfigsService.h"

namespace rules_tests {

using Blendora::Core::Configs::Data::EvolutionData;
using Blendora::Core::Configs::Data::EvolutionDataPtr;
using Blendora::Core::Configs::Elements::ElementConfig;
using Blendora::Core::Configs::Elements::ElementConfigPtr;
using Blendora::Core::Configs::LevelUp::LevelUpParameters;
using Blendora::Core::Configs::Types::ElementType;

inline ElementConfigPtr makeKind(const std::string& id, ElementType type = ElementType::Regular) {
    auto kind = std::make_shared<ElementConfig>(id);
    kind->Type = type;
    kind->CommonSettings.Name = id;
    return kind;
}

class FakeConfigs final : public Blendora::Core::Services::IConfigsService {
public:
    // A chain of new regular kinds "<name>.1" … "<name>.<tiers>".
    EvolutionDataPtr addChain(const std::string& name, int tiers, ElementType type = ElementType::Regular) {
        auto chain = std::make_shared<EvolutionData>(name, name, "", true);
        for (int i = 1; i <= tiers; ++i) chain->Chain.push_back(makeKind(name + "." + std::to_string(i), type));
        chains.push_back(chain);
        return chain;
    }
    EvolutionDataPtr addChain(const std::string& name, std::vector<ElementConfigPtr> kinds) {
        auto chain = std::make_shared<EvolutionData>(name, name, "", true);
        chain->Chain = std::move(kinds);
        chains.push_back(chain);
        return chain;
    }

    engine::Task<> Load() override { co_return; }
    std::shared_ptr<const Blendora::Core::Configs::LevelConfig> LevelConfig() const override { return level; }
    std::shared_ptr<const Blendora::Core::Configs::GameConfig> GameConfig() const override { return game; }
    std::shared_ptr<const Blendora::Core::Configs::Inventory::InventoryConfig> InventoryConfig() const override {
        return nullptr;
    }
    std::shared_ptr<const Blendora::Core::Configs::Hints::HintsConfig> HintsConfig() const override { return hints; }
    std::optional<std::string> GetCurrencyIcon(Blendora::Core::Configs::Types::CurrencyType) const override {
        return std::nullopt;
    }
    EvolutionDataPtr GetEvolutionData(std::string_view evolutionId) const override {
        for (const auto& chain : chains)
            if (chain->Id == evolutionId) return chain;
        return nullptr;
    }
    std::optional<std::string> GetEvolutionIdByElement(const ElementConfig* element) const override {
        auto chain = GetEvolutionByElement(element);
        if (!chain) return std::nullopt;
        return chain->Id;
    }
    EvolutionDataPtr GetEvolutionByElement(const ElementConfig* element) const override {
        for (const auto& chain : chains)
            if (chain->Contains(element)) return chain;
        return nullptr;
    }
    Blendora::Core::Configs::Effects::EffectConfigPtr GetEffectConfig(std::string_view) const override {
        return nullptr;
    }
    std::optional<LevelUpParameters> GetLevelUpData(std::int32_t currentLevel) const override {
        if (levelUp.empty()) return std::nullopt;
        std::size_t index = currentLevel < 1 ? 0 : static_cast<std::size_t>(currentLevel - 1);
        return levelUp[std::min(index, levelUp.size() - 1)];
    }
    std::optional<std::string> GetElementPrefab(ElementType type) const override {
        return type == ElementType::Generator ? generatorPrefab : regularPrefab;
    }
    std::vector<ElementConfigPtr> GetConfigs(ElementPredicate predicate = {}) const override {
        std::vector<ElementConfigPtr> out;
        for (const auto& chain : chains)
            for (const auto& kind : chain->Chain)
                if (!predicate || predicate(*kind)) out.push_back(kind);
        return out;
    }
    ElementConfigPtr GetConfig(std::string_view id) const override {
        for (const auto& chain : chains)
            for (const auto& kind : chain->Chain)
                if (kind->Id() == id) return kind;
        return nullptr;
    }

    std::vector<EvolutionDataPtr> chains;
    std::vector<LevelUpParameters> levelUp;
    std::shared_ptr<Blendora::Core::Configs::LevelConfig> level = std::make_shared<Blendora::Core::Configs::LevelConfig>();
    std::shared_ptr<Blendora::Core::Configs::GameConfig> game = std::make_shared<Blendora::Core::Configs::GameConfig>();
    std::shared_ptr<Blendora::Core::Configs::Hints::HintsConfig> hints =
        std::make_shared<Blendora::Core::Configs::Hints::HintsConfig>();
    std::optional<std::string> regularPrefab;
    std::optional<std::string> generatorPrefab;
};

}  // namespace rules_tests
