/*
 * Supplies configuration built in memory, so that view tests need no content files. The fake adds
 * a table of effects and the choice of element prefab to the chain configs it derives from, while
 * the free functions build effect configs that a test stores in that table under a name. Lookups
 * read the table when they are called, so an effect can be added at any time before it is asked
 * for.
 */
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
#include "tests/board/support/ChainConfigs.h"

namespace view_tests {

using Blendora::Core::Configs::Data::EvolutionData;
using Blendora::Core::Configs::Data::EvolutionDataPtr;
using Blendora::Core::Configs::Elements::ElementConfig;
using Blendora::Core::Configs::Elements::ElementConfigPtr;
using Blendora::Core::Configs::Types::ElementType;

class FakeConfigs final : public board_test::ChainConfigs {
public:
    // Named and iconed as the board's content names its kinds: "<name> <tier>".
    EvolutionDataPtr addChain(const std::string& name, int tiers, ElementType type = ElementType::Regular) {
        std::vector<ElementConfigPtr> kinds;
        // Tiers count from 1 while the vector counts from 0: "Tea" with 2 tiers gives "Tea.1" and
        // "Tea.2" at indexes 0 and 1. The zero in the icon path is fixed text, so tier 2 ends in
        // "_02".
        for (int i = 1; i <= tiers; ++i) {
            auto kind = std::make_shared<ElementConfig>(name + "." + std::to_string(i));
            kind->Type = type;
            kind->CommonSettings.Name = name + " " + std::to_string(i);
            kind->CommonSettings.Icon = "Prefabs/Icons/Elements/" + name + "_0" + std::to_string(i);
            kinds.push_back(kind);
        }
        return ChainConfigs::addChain(name, std::move(kinds));
    }

    Blendora::Core::Configs::Effects::EffectConfigPtr GetEffectConfig(std::string_view name) const override {
        // The map is keyed by std::string and its default ordering takes no string_view, hence the
        // copy. An unknown name yields null and adds no entry.
        auto it = effects.find(std::string(name));
        return it == effects.end() ? nullptr : it->second;
    }
    std::optional<std::string> GetElementPrefab(ElementType type) const override {
        // Generators alone have a prefab of their own; the other types share one, so the optional
        // is filled for whatever type is passed.
        return type == ElementType::Generator ? "Prefabs/Field/FieldGeneratorElement" : "Prefabs/Field/FieldElement";
    }

    std::map<std::string, Blendora::Core::Configs::Effects::EffectConfigPtr> effects;
};

// Effect configs of a given duration whose curves are all flat at 0.
inline std::shared_ptr<Blendora::Core::Configs::Effects::MoveEffectConfig> flatMove(const std::string& name,
                                                                                    float duration) {
    // Name and duration are the only fields set here; the curves keep what the default constructor
    // gives them.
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
    // The name is fixed, unlike in the other two builders, and equals the key under which the
    // screen rig stores this config.
    config->Name = "Jump Element";
    config->Duration = duration;
    return config;
}

}  // namespace view_tests
