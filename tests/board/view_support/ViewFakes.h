#pragma once
// Hand-made configuration for the screen tests: effect configs by name, element kinds and
// chains made in code, the element view templates; answered as the configs service does.
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/config/data/EvolutionData.h"
#include "core/config/effects/JumpEffectConfig.h"
#include "core/config/effects/MoveEffectConfig.h"
#include "core/config/effects/MoveToUiEffectConfig.h"
#include "core/services/IConfigsService.h"

namespace view_tests {

using Blendora::Core::Configs::Data::EvolutionData;
using Blendora::Core::Configs::Data::EvolutionDataPtr;
using Blendora::Core::Configs::Elements::ElementConfig;
using Blendora::Core::Configs::Elements::ElementConfigPtr;
using Blendora::Core::Configs::Types::ElementType;

class FakeConfigs final : public Blendora::Core::Services::IConfigsService {
public:
    EvolutionDataPtr addChain(const std::string& name, int tiers, ElementType type = ElementType::Regular) {
        auto chain = std::make_shared<EvolutionData>(name, name, "", true);
        for (int i = 1; i <= tiers; ++i) {
            auto kind = std::make_shared<ElementConfig>(name + "." + std::to_string(i));
            kind->Type = type;
            kind->CommonSettings.Name = name + " " + std::to_string(i);
            kind->CommonSettings.Icon = "Prefabs/Icons/Elements/" + name + "_0" + std::to_string(i);
            chain->Chain.push_back(kind);
        }
        chains.push_back(chain);
        return chain;
    }

    engine::Task<> Load() override { co_return; }
    std::shared_ptr<const Blendora::Core::Configs::LevelConfig> LevelConfig() const override { return nullptr; }
    std::shared_ptr<const Blendora::Core::Configs::GameConfig> GameConfig() const override { return nullptr; }
    std::shared_ptr<const Blendora::Core::Configs::Inventory::InventoryConfig> InventoryConfig() const override {
        return nullptr;
    }
    std::shared_ptr<const Blendora::Core::Configs::Hints::HintsConfig> HintsConfig() const override { return nullptr; }
    std::optional<std::string> GetCurrencyIcon(Blendora::Core::Configs::Types::CurrencyType) const override {
        return std::nullopt;
    }
    EvolutionDataPtr GetEvolutionData(std::string_view id) const override {
        for (const auto& chain : chains)
            if (chain->Id == id) return chain;
        return nullptr;
    }
    std::optional<std::string> GetEvolutionIdByElement(const ElementConfig* element) const override {
        auto chain = GetEvolutionByElement(element);
        if (!chain) return std::nullopt;
        return chain->Id;
    }
    EvolutionDataPtr GetEvolutionByElement(const ElementConfig* element) const override {
        for (const auto& chain : chains)
            for (const auto& kind : chain->Chain)
                if (kind.get() == element) return chain;
        return nullptr;
    }
    Blendora::Core::Configs::Effects::EffectConfigPtr GetEffectConfig(std::string_view name) const override {
        auto it = effects.find(std::string(name));
        return it == effects.end() ? nullptr : it->second;
    }
    std::optional<Blendora::Core::Configs::LevelUp::LevelUpParameters> GetLevelUpData(std::int32_t) const override {
        return std::nullopt;
    }
    std::optional<std::string> GetElementPrefab(ElementType type) const override {
        return type == ElementType::Generator ? "Prefabs/Field/FieldGeneratorElement" : "Prefabs/Field/FieldElement";
    }
    std::vector<ElementConfigPtr> GetConfigs(ElementPredicate predicate = {}) const override {
        std::vector<ElementConfigPtr> out;
        for (const auto& chain : chains)
            for (const auto& kind : chain->Chain)
                if (!predicate || predicate(*kind)) out.push_back(kind);
        return out;
    }
    ElementConfigPtr GetConfig(std::string_view id) const override {
        for (const auto& kind : GetConfigs())
            if (kind->Id() == id) return kind;
        return nullptr;
    }

    std::vector<EvolutionDataPtr> chains;
    std::map<std::string, Blendora::Core::Configs::Effects::EffectConfigPtr> effects;
};

// Effect configs of a given duration whose curves are all flat at 0.
inline std::shared_ptr<Blendora::Core::Configs::Effects::MoveEffectConfig> flatMove(const std::string& name,
                                                                                    float duration) {
    auto config = std::make_shared<Blendora::Core::Configs::Effects::MoveEffectConfig>();
    config->Name = name;
    config->Duration = duration;
    return config;
}
inline std::shared_ptr<Blendora::Core::Configs::Effects::MoveToUiEffectConfig> flatMoveToUi(const std::string& name,
                                                                                            float duration) {
    auto config = std::make_shared<Blendora::Core::Configs::Effects::MoveToUiEffectConfig>();
    config->Name = name;
    config->Duration = duration;
    return config;
}
inline std::shared_ptr<Blendora::Core::Configs::Effects::JumpEffectConfig> flatJump(float duration) {
    auto config = std::make_shared<Blendora::Core::Configs::Effects::JumpEffectConfig>();
    config->Name = "Jump Element";
    config->Duration = duration;
    return config;
}

}  // namespace view_tests
