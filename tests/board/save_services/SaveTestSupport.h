/*
 * Supplies the inputs of a save and records its outcome, all in memory. sampleUser and sampleField
 * build the values that FakeUser and FakeField start from, and a test can change those through
 * their public fields. The inventory, stock and evolutions fakes instead build a new record with
 * fixed contents on each GetData call, and their other methods do nothing or give empty answers.
 * RecordingStrategy sits at the far end: it hands out prepared writes that note a file name, or
 * report failure, when they are run.
 */
#pragma once
// Fakes of the services the savers gather records from, and a strategy that records writes.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "board/saves/ElementsStockData.h"
#include "board/saves/EvolutionsProgressData.h"
#include "board/saves/FieldData.h"
#include "board/saves/InventoryData.h"
#include "board/saves/UserData.h"
#include "board/services/saves/IFieldSaveSource.h"
#include "board/services/saves/IUserSaveSource.h"
#include "board/services/saves/strategies/ISerializeStrategy.h"
#include "core/services/IConfigsService.h"
#include "core/services/IElementsStockService.h"
#include "core/services/IEvolutionsService.h"
#include "core/services/IInventoryService.h"

namespace save_tests {

using namespace Blendora;

// Nearly all numbers differ from each other and from zero, so a swapped or dropped field shows up
// in a comparison. The name holds double quotes and a letter outside ASCII, the two things JSON
// text has to escape or encode correctly.
inline Game::User::UserData sampleUser() {
    Game::User::UserData u;
    u.SetName(std::string("Zoë \"the\" baker"));
    u.SetEnergy(7);
    u.SetSoftCurrency(1234);
    u.SetHardCurrency(5);
    u.SetSplitters(2);
    u.SetLevel(3);
    u.SetExperience(41);
    // The value is larger than 2147483647, the top of a signed 32-bit integer, so it survives only
    // where the whole path keeps 64 bits.
    u.SetEnergyRestoringStartTime(4'102'444'800);  // after 2038
    return u;
}

// One saved element and two unlocked cells, both inside the 7 by 9 field. The element gets only
// its config part; its other parts stay as FieldElementData creates them.
inline Game::Field::FieldData sampleField() {
    Game::Field::FieldData f;
    f.FieldWidth = 7;
    f.FieldHeight = 9;
    Core::FieldElements::FieldElementData e;
    e.ConfigParameters = Core::FieldElements::SavedConfigParameters{std::string("kind-1"), std::string("chain-1")};
    f.SavedElementsData = std::vector{e};
    // The two points have different X and Y values, so exchanged coordinates would not compare
    // equal.
    f.UnlockedCells = std::vector{Core::FieldElements::GridPoint(2, 3), Core::FieldElements::GridPoint(4, 1)};
    return f;
}

class FakeField final : public Game::Services::Saves::IFieldSaveSource {
public:
    // RefreshedLevel hands out this same pointer on each call, with no copy. A change made through
    // it is seen by whoever got the level earlier, and a test can reset the pointer to null to
    // play a missing level.
    std::shared_ptr<Game::Field::FieldData> level = std::make_shared<Game::Field::FieldData>(sampleField());
    std::shared_ptr<Game::Field::FieldData> RefreshedLevel() override { return level; }
};

class FakeUser final : public Game::Services::Saves::IUserSaveSource {
public:
    Game::User::UserData user = sampleUser();
    // Copies the user on each call. A record already handed out keeps its old values when the test
    // edits user afterwards; the next GetData call picks up the edit.
    std::shared_ptr<Core::User::IUserData> GetData() override { return std::make_shared<Game::User::UserData>(user); }
};

class FakeInventory final : public Core::Services::IInventoryService {
public:
    void CreateInventory() override {}
    void SetupInventory(const Core::Inventory::IInventoryData&) override {}
    std::shared_ptr<Core::Inventory::IInventoryData> GetData() override {
        auto d = std::make_shared<Game::Factories::Inventory::InventoryData>();
        d->SetInventorySize(12);
        // Sets an empty list on purpose: InventoryData writes that as [], while a record whose
        // elements were never set writes null.
        d->SetInventoryElements({});
        return d;
    }
    void Add(const Core::FieldElements::FieldElementPtr&) override {}
    bool Remove(const Core::FieldElements::FieldElementPtr&) override { return false; }
    void OpenWindow() override {}
};

class FakeStock final : public Core::Services::IElementsStockService {
public:
    void CreateStock() override {}
    void SetupStock(const Core::ElementsStock::IElementsStockData&) override {}
    void ReplaceStock(const Core::ElementsStock::IElementsStockData&) override {}
    void Add(const Core::Configs::Elements::ElementConfigPtr&) override {}
    bool Remove() override { return false; }
    Core::Configs::Elements::ElementConfigPtr GetNext() override { return nullptr; }
    Core::Configs::Elements::ElementConfigPtr GetCurrent() override { return nullptr; }
    std::shared_ptr<Core::ElementsStock::IElementsStockData> GetData() override {
        auto d = std::make_shared<Game::ElementsStock::ElementsStockData>();
        // The ids are plain strings here; GetNext and GetCurrent know nothing of them and return
        // null.
        d->SetElements({"kind-1", "kind-2"});
        return d;
    }
};

class FakeEvolutions final : public Core::Services::IEvolutionsService {
public:
    std::vector<Core::Configs::Elements::ElementConfigPtr> GetEvolutionChain(
        const Core::Configs::Data::EvolutionDataPtr&) override {
        return {};
    }
    std::vector<Core::Configs::Elements::ElementConfigPtr> GetGeneratedBy(
        const Core::Configs::Elements::ElementConfigPtr&) override {
        return {};
    }
    std::vector<Core::Configs::Elements::ElementConfigPtr> GetGenerates(
        const Core::Configs::Elements::ElementConfigPtr&) override {
        return {};
    }
    void SetupEvolutionsProgress(const Core::Evolutions::IEvolutionsProgressData&) override {}
    std::shared_ptr<Core::Evolutions::IEvolutionsProgressData> GetData() override {
        auto d = std::make_shared<Game::Evolutions::EvolutionsProgressData>();
        // The progress of 4 exists only in this record. GetEvolutionProgress answers 0 for each
        // id, so a test that needs the 4 has to read it from GetData.
        d->EvolutionsProgress().push_back({std::string("chain-1"), 4});
        return d;
    }
    void CreateEvolutionsProgress() override {}
    void UpdateProgress(const Core::Configs::Elements::ElementConfigPtr&) override {}
    std::int32_t GetEvolutionProgress(std::string_view) override { return 0; }
};

class FakeConfigs final : public Core::Services::IConfigsService {
public:
    // The one config object this fake provides. It is default-built and not const, so a test can
    // fill it in before use, while callers of GameConfig receive it as const. The other config
    // getters return null.
    std::shared_ptr<Core::Configs::GameConfig> game = std::make_shared<Core::Configs::GameConfig>();
    engine::Task<> Load() override { co_return; }
    std::shared_ptr<const Core::Configs::LevelConfig> LevelConfig() const override { return nullptr; }
    std::shared_ptr<const Core::Configs::GameConfig> GameConfig() const override { return game; }
    std::shared_ptr<const Core::Configs::Inventory::InventoryConfig> InventoryConfig() const override { return nullptr; }
    std::shared_ptr<const Core::Configs::Hints::HintsConfig> HintsConfig() const override { return nullptr; }
    std::optional<std::string> GetCurrencyIcon(Core::Configs::Types::CurrencyType) const override { return {}; }
    Core::Configs::Data::EvolutionDataPtr GetEvolutionData(std::string_view) const override { return nullptr; }
    std::optional<std::string> GetEvolutionIdByElement(const Core::Configs::Elements::ElementConfig*) const override {
        return {};
    }
    Core::Configs::Data::EvolutionDataPtr GetEvolutionByElement(
        const Core::Configs::Elements::ElementConfig*) const override {
        return nullptr;
    }
    Core::Configs::Effects::EffectConfigPtr GetEffectConfig(std::string_view) const override { return nullptr; }
    std::optional<Core::Configs::LevelUp::LevelUpParameters> GetLevelUpData(std::int32_t) const override {
        return {};
    }
    std::optional<std::string> GetElementPrefab(Core::Configs::Types::ElementType) const override { return {}; }
    std::vector<Core::Configs::Elements::ElementConfigPtr> GetConfigs(ElementPredicate) const override { return {}; }
    Core::Configs::Elements::ElementConfigPtr GetConfig(std::string_view) const override { return nullptr; }
};

// Keeps every written file name in order; can be told to fail the next writes. The writes
// may run on a writer thread: read written after the policy's writes are done.
class RecordingStrategy final : public Game::Services::Saves::Strategies::ISerializeStrategy {
public:
    std::vector<std::string> written;
    // Counts the coming writes that must fail. With 2, the first two writes to run return false
    // and leave no name in written, and the third is recorded. It has no lock, so set it before
    // the writes start.
    int failNext = 0;
    std::string SaveDir() const override { return "Saves"; }
    PreparedWrite PrepareRecord(std::string_view, std::string_view fileName, RecordText) override {
        // Preparing records nothing; the name is added when the returned function runs, so written
        // follows the order of running, not of preparing. The name is copied because the
        // string_view may be gone by then. The function keeps a bare this pointer, so the strategy
        // must outlive each write it has prepared.
        return {PreparedWrite::State::Ready, [this, name = std::string(fileName)] {
                    if (failNext > 0) {
                        --failNext;
                        return false;
                    }
                    written.push_back(name);
                    return true;
                }};
    }
    // Answers as if nothing had been saved, even for names already in written: the strategy keeps
    // no record text.
    std::optional<std::string> LoadRecordText(std::string_view) override { return std::nullopt; }
};

}  // namespace save_tests
