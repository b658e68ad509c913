/*
 * Hand-made implementations of the core service interfaces sit by value in one test fixture, so a
 * test sets their answers and reads their records straight through the fixture's members. The
 * configs fake passes most lookups to an inner fake but keeps its own level and inventory configs.
 * The inventory fake and the fixture share one inventory model, so an element added through the
 * service shows in the model at once. The template helpers work through the plain bus and window
 * system pointers, which start as null and have to be set before the helpers are called.
 */
#pragma once
// A headless board screen for the HUD, panel and window tests: the container with the bus,
// the window system and the board's models, hand-made services that record what they are
// asked, the game's window and item templates, plain icon templates for the test kinds, and
// clicks by screen coordinates through the interface's event system.
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/field/FieldLogicModel.h"
#include "board/services/inventory/InventoryServiceModel.h"
#include "board/services/user/UserServiceModel.h"
#include "core/config/data/EvolutionData.h"
#include "core/messages/IMessageBus.h"
#include "core/services/ICurrencyService.h"
#include "core/services/IElementsStockService.h"
#include "core/services/IEvolutionsService.h"
#include "core/services/IGameFieldService.h"
#include "core/services/IGameSaveService.h"
#include "core/services/IInventoryService.h"
#include "core/services/IUserProgressService.h"
#include "core/windows/WindowsSystem.h"
#include "engine/scene/GameObject.h"
#include "tests/board/rules_support/FakeConfigs.h"
#include "tests/support/EngineFixture.h"

namespace engine::ui {
// A forward declaration is enough because this header only passes the type by pointer; code that
// uses its members needs the real header.
class RectTransform;
}

namespace screens_tests {

using Blendora::Core::Configs::Elements::ElementConfigPtr;
using Blendora::Core::FieldElements::FieldElementPtr;
using Blendora::Core::FieldElements::GridPoint;
using Blendora::Core::Saves::GameSaveType;
using rules_tests::makeKind;

// Configuration with an inventory and currency icons.
class ScreenConfigs final : public Blendora::Core::Services::IConfigsService {
public:
    // The game config, hints, chain, kind and level-up lookups are forwarded here on each call, so
    // content added to it later is found through the outer service too.
    rules_tests::FakeConfigs base;
    // Held as non-const while InventoryConfig() hands out the same object as const: a change made
    // here is also seen by code that already took the pointer.
    std::shared_ptr<Blendora::Core::Configs::Inventory::InventoryConfig> inventory =
        std::make_shared<Blendora::Core::Configs::Inventory::InventoryConfig>();

    engine::Task<> Load() override { co_return; }
    // Comes from this class's own level member and not from base, unlike the game and hints
    // configs beside it.
    std::shared_ptr<const Blendora::Core::Configs::LevelConfig> LevelConfig() const override { return level; }
    std::shared_ptr<const Blendora::Core::Configs::GameConfig> GameConfig() const override { return base.GameConfig(); }
    std::shared_ptr<const Blendora::Core::Configs::Inventory::InventoryConfig> InventoryConfig() const override {
        return inventory;
    }
    std::shared_ptr<const Blendora::Core::Configs::Hints::HintsConfig> HintsConfig() const override {
        return base.HintsConfig();
    }
    // Answers for any currency type with a path made from the enum's number: the type with value 2
    // gives "Sprites/Test/Currency2". It never returns nullopt, so the missing-icon case can't be
    // tested with this fake.
    std::optional<std::string> GetCurrencyIcon(Blendora::Core::Configs::Types::CurrencyType type) const override {
        return "Sprites/Test/Currency" + std::to_string(static_cast<int>(type));
    }
    Blendora::Core::Configs::Data::EvolutionDataPtr GetEvolutionData(std::string_view id) const override {
        return base.GetEvolutionData(id);
    }
    std::optional<std::string> GetEvolutionIdByElement(const rules_tests::ElementConfig* e) const override {
        return base.GetEvolutionIdByElement(e);
    }
    Blendora::Core::Configs::Data::EvolutionDataPtr GetEvolutionByElement(const rules_tests::ElementConfig* e) const override {
        return base.GetEvolutionByElement(e);
    }
    // Null for any id, so no effect can be found through this service.
    Blendora::Core::Configs::Effects::EffectConfigPtr GetEffectConfig(std::string_view) const override { return nullptr; }
    std::optional<Blendora::Core::Configs::LevelUp::LevelUpParameters> GetLevelUpData(std::int32_t l) const override {
        return base.GetLevelUpData(l);
    }
    std::optional<std::string> GetElementPrefab(Blendora::Core::Configs::Types::ElementType) const override {
        return std::nullopt;
    }
    std::vector<ElementConfigPtr> GetConfigs(ElementPredicate predicate = {}) const override {
        return base.GetConfigs(std::move(predicate));
    }
    ElementConfigPtr GetConfig(std::string_view id) const override { return base.GetConfig(id); }

    // Adds a chain and puts every chain into the level's scheme; each kind gets an icon path.
    Blendora::Core::Configs::Data::EvolutionDataPtr addChain(const std::string& name, int tiers,
                                                             Blendora::Core::Configs::Types::ElementType type =
                                                                 Blendora::Core::Configs::Types::ElementType::Regular);
    // The type is written in full because inside this class the plain name LevelConfig means the
    // method. The object exists from construction, so LevelConfig() is non-null unless a test
    // resets this pointer.
    std::shared_ptr<Blendora::Core::Configs::LevelConfig> level = std::make_shared<Blendora::Core::Configs::LevelConfig>();
};

class RecordingSaves final : public Blendora::Core::Services::IGameSaveService {
public:
    // A coroutine that stores the type and finishes without waiting on anything. Nothing is
    // written anywhere; the order of the list is the order in which the bodies ran.
    engine::Task<> Save(GameSaveType saveType) override {
        requests.push_back(saveType);
        co_return;
    }
    std::vector<GameSaveType> requests;
};

// Evolution answers from tables the test fills.
class FakeEvolutions final : public Blendora::Core::Services::IEvolutionsService {
public:
    // A null evolution gives an empty chain. The list is returned as a copy, so a caller may
    // change it without touching the evolution.
    std::vector<ElementConfigPtr> GetEvolutionChain(const Blendora::Core::Configs::Data::EvolutionDataPtr& e) override {
        return e ? e->Chain : std::vector<ElementConfigPtr>{};
    }
    // The map's operator[] makes these lookups total: an unknown kind gets an empty list, which is
    // also inserted into the table. The size of the map therefore doesn't tell how many kinds the
    // test filled in.
    std::vector<ElementConfigPtr> GetGeneratedBy(const ElementConfigPtr& config) override { return generatedBy[config]; }
    std::vector<ElementConfigPtr> GetGenerates(const ElementConfigPtr& config) override { return generates[config]; }
    void SetupEvolutionsProgress(const Blendora::Core::Evolutions::IEvolutionsProgressData&) override {}
    std::shared_ptr<Blendora::Core::Evolutions::IEvolutionsProgressData> GetData() override { return nullptr; }
    void CreateEvolutionsProgress() override {}
    void UpdateProgress(const ElementConfigPtr&) override {}
    // Searches with find so that asking adds no entry, and reports 0 for an unknown id. The view
    // is turned into a string because this map's comparator only accepts its own key type.
    std::int32_t GetEvolutionProgress(std::string_view id) override {
        auto it = progress.find(std::string(id));
        return it == progress.end() ? 0 : it->second;
    }
    // Keyed by shared pointer, thus by object: two kinds with equal ids but made separately are
    // different keys. Fill these with the same pointers the code under test will ask with.
    std::map<ElementConfigPtr, std::vector<ElementConfigPtr>> generates, generatedBy;
    std::map<std::string, std::int32_t> progress;
};

// Free cells handed out in order; elements made as plain live elements.
class FakeFieldService final : public Blendora::Core::Services::IGameFieldService {
public:
    // The wanted position is ignored; cells leave strictly from the front. With {a, b} stored, the
    // calls give a, then b, then nullopt, so an empty list plays the part of a full board.
    std::optional<GridPoint> GetFreeCell(std::optional<GridPoint>) override {
        if (freeCells.empty()) return std::nullopt;
        GridPoint cell = freeCells.front();
        freeCells.erase(freeCells.begin());
        return cell;
    }
    FieldElementPtr CreateNewElement(const ElementConfigPtr& config, GridPoint point, bool blocked) override;
    std::vector<GridPoint> freeCells;
};

// The inventory service's bookkeeping over the shared model.
class FakeInventory final : public Blendora::Core::Services::IInventoryService {
public:
    // Keeps a reference only, so the model has to outlive this object.
    explicit FakeInventory(Blendora::Game::Services::InventoryServiceModel& model) : _model(model) {}
    void CreateInventory() override {}
    void SetupInventory(const Blendora::Core::Inventory::IInventoryData&) override {}
    std::shared_ptr<Blendora::Core::Inventory::IInventoryData> GetData() override { return nullptr; }
    // Appends without checking for capacity, null or duplicates; a test of a full inventory can't
    // rely on this fake to refuse.
    void Add(const FieldElementPtr& element) override {
        _model.InventoryElements().push_back(element);
        ++adds;
    }
    // Finds the element by pointer and erases the first match only, so one added twice stays in
    // the list once. A failed removal returns false and is not counted in removes.
    bool Remove(const FieldElementPtr& element) override {
        auto& list = _model.InventoryElements();
        auto it = std::find(list.begin(), list.end(), element);
        if (it == list.end()) return false;
        list.erase(it);
        ++removes;
        return true;
    }
    // Counts the request and opens nothing.
    void OpenWindow() override { ++opened; }
    int adds = 0, removes = 0, opened = 0;

private:
    Blendora::Game::Services::InventoryServiceModel& _model;
};

class FakeCurrency final : public Blendora::Core::Services::ICurrencyService {
public:
    // The price is recorded before allow is looked at, so paid holds refused attempts as well. To
    // check that a purchase went through, look at its effect and not only at this list.
    bool TryPay(const Blendora::Core::Configs::Elements::CurrencySettings& price) override {
        paid.push_back(price);
        if (!allow) return false;
        return true;
    }
    // Leaves no trace: paid lists TryPay calls only.
    void Sell(const Blendora::Core::Configs::Elements::CurrencySettings&) override {}
    bool allow = true;
    std::vector<Blendora::Core::Configs::Elements::CurrencySettings> paid;
};

// The three answers are independent settings: canLevelUp is not worked out from maxExp or any
// experience value, so a test sets each one it needs.
class FakeProgress final : public Blendora::Core::Services::IUserProgressService {
public:
    std::int32_t GetCurrentLevelMaxExp() override { return maxExp; }
    bool CanLevelUp() override { return canLevelUp; }
    std::vector<ElementConfigPtr> GetLevelUpPrizes() override { return prizes; }
    std::int32_t maxExp = 100;
    bool canLevelUp = false;
    std::vector<ElementConfigPtr> prizes;
};

// The members are protected because each TEST_F body is a class derived from its fixture and
// reaches them directly.
class ScreensRig : public testing_support::EngineFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A live element of the kind, standing on the board at the point.
    FieldElementPtr makeElement(const ElementConfigPtr& kind, GridPoint point, bool onBoard = true);
    // Presses and releases the primary button at the centre of the rectangle (after layout).
    void click(engine::ui::RectTransform* rect);
    void click(engine::GameObject* object);
    // The newest window on the layer, as its presenter type.
    template <class P>
    std::shared_ptr<P> newest(const std::string& layer) {
        // Only the last window in the layer's list is looked at. Null means either that the layer
        // is empty or that its last window has another presenter type; an older window of type P
        // underneath is not searched for.
        auto list = windows->LayerWindows(layer);
        return list.empty() ? nullptr : std::dynamic_pointer_cast<P>(list.back());
    }
    // Frames enough for every window transition to finish.
    void settle() { runFor(0.6); }
    // The scene's interface root, a full-screen canvas.
    engine::GameObject& canvas();
    // Returns a list that fills as messages of type M arrive after this call; earlier ones are
    // missed. Each call adds another listener with a list of its own.
    template <class M>
    std::vector<M>& recordMessages();

    Blendora::Core::Messages::IMessageBus* bus = nullptr;
    Blendora::Core::WindowSystem::WindowsSystem* windows = nullptr;
    ScreenConfigs configs;
    RecordingSaves saves;
    FakeEvolutions evolutions;
    FakeFieldService field;
    FakeCurrency currency;
    FakeProgress progress;
    Blendora::Game::Field::FieldLogicModel fieldModel;
    Blendora::Game::Services::UserServiceModel user;
    // Must stay declared before inventory, whose initializer binds a reference to it. Members are
    // built in declaration order and destroyed in reverse, so the model exists for the whole life
    // of the fake.
    Blendora::Game::Services::InventoryServiceModel inventoryModel;
    FakeInventory inventory{inventoryModel};

private:
    engine::GameObject* _canvas = nullptr;
    // Pointers to void let lists of different message types share one vector; each shared pointer
    // still destroys its list as the type it was made with.
    std::vector<std::shared_ptr<void>> _recorders;
};

template <class M>
std::vector<M>& ScreensRig::recordMessages() {
    // The list lives on the heap, so the reference returned below stays valid when later calls
    // make _recorders grow and move its pointers.
    auto store = std::make_shared<std::vector<M>>();
    _recorders.push_back(store);
    // The listener captures the shared pointer by value and so keeps the list alive by itself,
    // even if it outlasts the fixture's own copy.
    bus->AddListener<M>([store](const M& m) { store->push_back(m); });
    return *store;
}

}  // namespace screens_tests
