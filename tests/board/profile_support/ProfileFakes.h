/*
 * Puts plain, editable config objects behind the read-only getters of the configs interface, and
 * stands in for the save service with one that only notes which kinds of save were requested. A
 * test changes the public config fields, hands both fakes to the code it runs, and afterwards asks
 * the save fake what it received.
 */
#pragma once
// Hand-made collaborators for the profile, stock and inventory tests: configuration answered
// the way the configs service answers it, and a save service that records what was asked.
#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/config/data/EvolutionData.h"
#include "core/services/IGameSaveService.h"
#include "tests/board/support/ChainConfigs.h"

namespace profile_tests {

using Blendora::Core::Configs::Data::EvolutionData;
using Blendora::Core::Configs::Data::EvolutionDataPtr;
using Blendora::Core::Configs::Elements::ElementConfig;
using Blendora::Core::Configs::Elements::ElementConfigPtr;
using Blendora::Core::Configs::Types::ElementType;
using Blendora::Core::Saves::GameSaveType;

using board_test::makeKind;

class FakeConfigs final : public board_test::ChainConfigs {
public:
    std::shared_ptr<const Blendora::Core::Configs::LevelConfig> LevelConfig() const override { return level; }
    std::shared_ptr<const Blendora::Core::Configs::GameConfig> GameConfig() const override { return game; }
    std::shared_ptr<const Blendora::Core::Configs::Inventory::InventoryConfig> InventoryConfig() const override {
        return inventory;
    }

    // Non-const on purpose of use: a test edits these in place, and the getters above hand out the
    // same objects as pointers to const, so an edit is seen even by code that fetched its pointer
    // earlier.
    std::shared_ptr<Blendora::Core::Configs::LevelConfig> level = std::make_shared<Blendora::Core::Configs::LevelConfig>();
    std::shared_ptr<Blendora::Core::Configs::GameConfig> game = std::make_shared<Blendora::Core::Configs::GameConfig>();
    std::shared_ptr<Blendora::Core::Configs::Inventory::InventoryConfig> inventory =
        std::make_shared<Blendora::Core::Configs::Inventory::InventoryConfig>();
};

// Records every request; requests may come from the start-up's worker thread.
class RecordingSaveService final : public Blendora::Core::Services::IGameSaveService {
public:
    engine::Task<> Save(GameSaveType saveType) override {
        // No co_await happens while the lock is held, so it is taken and released on one thread.
        std::lock_guard lock(_mutex);
        _requests.push_back(saveType);
        co_return;
    }
    std::vector<GameSaveType> requests() const {
        // The copy is made under the lock, so the caller can walk it while another thread keeps
        // saving.
        std::lock_guard lock(_mutex);
        return _requests;
    }
    size_t count(GameSaveType value) const {
        std::lock_guard lock(_mutex);
        // Counts exact matches: a combined request such as Field | User does not count as Field.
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
