/*
 * The list of chains is the only state: addChain appends to it and the lookups scan it anew on
 * each call, so a chain added after the service was handed out is still found. Scans run in the
 * order of adding and stop at the first match, which decides between duplicates. Kinds and chains
 * are shared and not copied, so what a lookup returns is the object the test created. Derived
 * fakes override the null and empty answers they need.
 */
#pragma once
// The configs service the board tests fake: chains of element kinds made in code and looked
// up the way the real service looks them up. Every other answer is empty; each test folder's
// fake fills in what its tests need.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/config/data/EvolutionData.h"
#include "core/services/IConfigsService.h"

namespace board_test {

// A kind with its id as its name.
inline Blendora::Core::Configs::Elements::ElementConfigPtr makeKind(
    const std::string& id,
    Blendora::Core::Configs::Types::ElementType type = Blendora::Core::Configs::Types::ElementType::Regular) {
    auto kind = std::make_shared<Blendora::Core::Configs::Elements::ElementConfig>(id);
    kind->Type = type;
    kind->CommonSettings.Name = id;
    return kind;
}

class ChainConfigs : public Blendora::Core::Services::IConfigsService {
public:
    using EvolutionData = Blendora::Core::Configs::Data::EvolutionData;
    using EvolutionDataPtr = Blendora::Core::Configs::Data::EvolutionDataPtr;
    using ElementConfig = Blendora::Core::Configs::Elements::ElementConfig;
    using ElementConfigPtr = Blendora::Core::Configs::Elements::ElementConfigPtr;
    using ElementType = Blendora::Core::Configs::Types::ElementType;

    // A chain of new kinds "<name>.1" … "<name>.<tiers>".
    EvolutionDataPtr addChain(const std::string& name, int tiers, ElementType type = ElementType::Regular) {
        std::vector<ElementConfigPtr> kinds;
        // Tiers count from 1: addChain("wood", 3) makes wood.1, wood.2 and wood.3, all of the
        // given type. With 0 tiers the chain is still added, but empty.
        for (int i = 1; i <= tiers; ++i) kinds.push_back(makeKind(name + "." + std::to_string(i), type));
        return addChain(name, std::move(kinds));
    }
    // For kinds the caller made, for example a chain of mixed types. No entry may be null, because
    // the searches below dereference the kinds.
    EvolutionDataPtr addChain(const std::string& name, std::vector<ElementConfigPtr> kinds) {
        // The name serves as both id and display name, and the chain starts out discovered.
        auto chain = std::make_shared<EvolutionData>(name, name, "", true);
        chain->Chain = std::move(kinds);
        // Nothing checks for a name already used: a second chain with the same id is kept, but
        // GetEvolutionData goes on returning the first.
        chains.push_back(chain);
        return chain;
    }

    engine::Task<> Load() override { co_return; }
    // A test whose code reads the level needs a derived fake that overrides this, as the pointer
    // is null here.
    std::shared_ptr<const Blendora::Core::Configs::LevelConfig> LevelConfig() const override { return nullptr; }
    std::shared_ptr<const Blendora::Core::Configs::GameConfig> GameConfig() const override { return nullptr; }
    std::shared_ptr<const Blendora::Core::Configs::Inventory::InventoryConfig> InventoryConfig() const override {
        return nullptr;
    }
    std::shared_ptr<const Blendora::Core::Configs::Hints::HintsConfig> HintsConfig() const override { return nullptr; }
    std::optional<std::string> GetCurrencyIcon(Blendora::Core::Configs::Types::CurrencyType) const override {
        return std::nullopt;
    }
    EvolutionDataPtr GetEvolutionData(std::string_view evolutionId) const override {
        for (const auto& chain : chains)
            if (chain->Id == evolutionId) return chain;
        return nullptr;
    }
    std::optional<std::string> GetEvolutionIdByElement(const ElementConfig* element) const override {
        // Goes through the virtual lookup, so a derived fake that overrides GetEvolutionByElement
        // changes this answer as well.
        auto chain = GetEvolutionByElement(element);
        if (!chain) return std::nullopt;
        return chain->Id;
    }
    EvolutionDataPtr GetEvolutionByElement(const ElementConfig* element) const override {
        // A kind that belongs to several chains is reported with the one added first.
        for (const auto& chain : chains)
            if (chain->Contains(element)) return chain;
        return nullptr;
    }
    Blendora::Core::Configs::Effects::EffectConfigPtr GetEffectConfig(std::string_view) const override {
        return nullptr;
    }
    std::optional<Blendora::Core::Configs::LevelUp::LevelUpParameters> GetLevelUpData(std::int32_t) const override {
        return std::nullopt;
    }
    std::optional<std::string> GetElementPrefab(ElementType) const override { return std::nullopt; }
    // An empty predicate selects all kinds. The result keeps chain order and, within a chain, tier
    // order.
    std::vector<ElementConfigPtr> GetConfigs(ElementPredicate predicate = {}) const override {
        std::vector<ElementConfigPtr> out;
        for (const auto& chain : chains)
            for (const auto& kind : chain->Chain)
                if (!predicate || predicate(*kind)) out.push_back(kind);
        return out;
    }
    ElementConfigPtr GetConfig(std::string_view id) const override {
        // Matches the full id such as "wood.2", not the chain name; an unknown id gives null,
        // which the caller has to handle.
        for (const auto& chain : chains)
            for (const auto& kind : chain->Chain)
                if (kind->Id() == id) return kind;
        return nullptr;
    }

    // Public so that derived fakes and tests can read or rearrange the chains directly.
    std::vector<EvolutionDataPtr> chains;
};

}  // namespace board_test
