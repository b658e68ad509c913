/*
 * Answers configuration queries from public members that a test fills in before or during play.
 * The getters hand out const views of the same shared objects, so a test that edits a member after
 * the board is bound changes what later queries return. Chains of kinds come from the base class;
 * levels, prefabs and hints are answered here.
 */
#pragma once
// Hand-made configuration for the rule tests: chains of kinds made in code, a level-up table
// and the hint interval, answered the way the configs service answers them.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/config/data/EvolutionData.h"
#include "core/services/IConfigsService.h"
#include "tests/board/support/ChainConfigs.h"

namespace rules_tests {

using Blendora::Core::Configs::Data::EvolutionData;
using Blendora::Core::Configs::Data::EvolutionDataPtr;
using Blendora::Core::Configs::Elements::ElementConfig;
using Blendora::Core::Configs::Elements::ElementConfigPtr;
using Blendora::Core::Configs::LevelUp::LevelUpParameters;
using Blendora::Core::Configs::Types::ElementType;

using board_test::makeKind;

class FakeConfigs final : public board_test::ChainConfigs {
public:
    std::shared_ptr<const Blendora::Core::Configs::LevelConfig> LevelConfig() const override { return level; }
    std::shared_ptr<const Blendora::Core::Configs::GameConfig> GameConfig() const override { return game; }
    std::shared_ptr<const Blendora::Core::Configs::Hints::HintsConfig> HintsConfig() const override { return hints; }
    // Levels count from 1 and the last row serves all higher levels. With three rows, level 2
    // gives index 1, level 5 gives index 4 cut to 2, and level 0 or below gives row 0. An empty
    // table must return early, because size() - 1 would wrap around.
    std::optional<LevelUpParameters> GetLevelUpData(std::int32_t currentLevel) const override {
        if (levelUp.empty()) return std::nullopt;
        std::size_t index = currentLevel < 1 ? 0 : static_cast<std::size_t>(currentLevel - 1);
        return levelUp[std::min(index, levelUp.size() - 1)];
    }
    std::optional<std::string> GetElementPrefab(ElementType type) const override {
        return type == ElementType::Generator ? generatorPrefab : regularPrefab;
    }

    std::vector<LevelUpParameters> levelUp;
    std::shared_ptr<Blendora::Core::Configs::LevelConfig> level = std::make_shared<Blendora::Core::Configs::LevelConfig>();
    std::shared_ptr<Blendora::Core::Configs::GameConfig> game = std::make_shared<Blendora::Core::Configs::GameConfig>();
    std::shared_ptr<Blendora::Core::Configs::Hints::HintsConfig> hints =
        std::make_shared<Blendora::Core::Configs::Hints::HintsConfig>();
    // Both prefabs start unset, so a lookup gives nullopt until the rig's SetUp fills them in.
    std::optional<std::string> regularPrefab;
    std::optional<std::string> generatorPrefab;
};

}  // namespace rules_tests
