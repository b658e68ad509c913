#pragma once
// Hand-made collaborators for the profile, stock and inventory tests: configuration answered
// the way the configs service answers it, and a save service that records what was asked.
#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/config/data/EvolutionData.h"
#include "core/services/IConfigsService.h"
#include "core/services/IGameSaveService.h"

namespace profile_tests {

using Blendora::Core::Configs::Data::EvolutionData;
using Blendora::Core::Configs::Data::EvolutionDataPtr;
using Blendora::Core::Configs::Elements::ElementConfig;
using Blendora::Core::Configs::Elements::ElementConfigPtr;
using Blendora::Core::Configs::Types::ElementType;
using Blendora::Core::Saves::GameSaveType;

inline ElementConfigPtr makeKind(const std::string& id, ElementType type = ElementType::Regular) {
    auto kind = std::make_shared<ElementConfig>(id);
    kind->Type = type;
    kind->CommonSettings.Name = id;
    return kind;
}

class FakeConfigs final : public Blendora::Core::Services::IConfigsService {
public:
    // A chain of new regular kinds "<name>.1" … "<name>.<tiers>".
    EvolutionDataPtr addChain(const std::string& name, int tiers) {
        auto chain = std::make_shared<EvolutionData>(name, name, "", true);
        for (int i = 1; i <= tiers; ++i) chain->Chain.push_back(makeKind(name + "." + std::to_string(i)));
        chains.push_back(chain);
        return chain;
    }

    engine::Task<> Load() override { co_return; }
    std::shared_ptr<const Blendora::Core::Configs::LevelConfig> LevelConfig() const override { return level; }
    std::shared_ptr<const Blendora::Core::Configs::GameConfig> GameConfig() const override { return game; }
    std::shared_ptr<const Blendora::Core::Configs::Inventory::InventoryConfig> InventoryConfig() const override {
        return inventory;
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
    std::optional<Blendora::Core::Configs::LevelUp::LevelUpParameters> GetLevelUpData(std::int32_t) const override {
        return std::nullopt;
    }
    std::optional<std::string> GetElementPrefab(ElementType) const override { return std::nullopt; }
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
    std::shared_ptr<Blendora::Core::Configs::LevelConfig> level = std::make_shared<Blendora::Core::Configs::LevelConfig>();
    std::shared_ptr<Blendora::Core::Configs::GameConfig> game = std::make_shared<Blendora::Core::Configs::GameConfig>();
    std::shared_ptr<Blendora::Core::Configs::Inventory::InventoryConfig> inventory =
        std::make_shared<Blendora::Core::Configs::Inventory::InventoryConfig>();
};

// Records every request; requests may come from the start-up's worker thread.
class RecordingSaveService final : public Blendora::Core::Services::IGameSaveService {
public:
    engine::Task<> Save(GameSaveType saveType) override {
        std::lock_guard lock(_mutex);
        _requests.push_back(saveType);
        co_return;
    }
    std::vector<GameSaveType> requests() const {
        std::lock_guard lock(_mutex);
        return _requests;
    }
    size_t count(GameSaveType value) const {
        std::lock_guard lock(_mutex);
        return static_cast<size_t>(std::count(_requests.begin(), _requests.end(), value));
    }
    void clear() {
        std::lock_guard lock(_mutex);
        _requests.clear();
    }

private:
    mutable std::mutex _mutex;
    std::vector<GameSaveType> _requests;
};

}  // namespace profile_tests
