/*
 * Runs the inventory service and its model in a real container, with fake configs, a save service
 * that records requests and a window system that records what it is asked to open. The service
 * adds, removes, loads and saves elements, while the model holds the list, the number of cells and
 * the rules for fullness and the next price. Both work on the same singleton model, so tests
 * change the inventory through one and read it through the other. Saves are checked as requests by
 * type, and the stored form as record data or JSON text.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "board/field/FieldLogicModel.h"
#include "board/saves/InventoryData.h"
#include "board/services/configs/ConfigProcessor.h"
#include "board/services/inventory/InventoryService.h"
#include "board/services/inventory/InventoryServiceModel.h"
#include "board/windows/Inventory/InventoryPresenter.h"
#include "board/windows/WindowTemplates.h"
#include "core/di/DiContainer.h"
#include "core/windows/WindowsStorage.h"
#include "engine/log/Log.h"
#include "tests/board/profile_support/ProfileFakes.h"
#include "tests/support/Globals.h"

namespace {

using namespace Blendora;
using Blendora::SimpleDI::DiContainer;
using Core::Configs::Elements::CurrencySettings;
using Core::Configs::Types::CurrencyType;
using Core::FieldElements::FieldElementData;
using Core::FieldElements::FieldElementPtr;
using Core::FieldElements::GridPoint;
using Core::Saves::GameSaveType;
using Game::Factories::Inventory::InventoryData;
using Game::Services::InventoryServiceModel;

// Makes the saved form of an element. The evolution id is the part before the first dot, so
// "wood.4" belongs to "wood"; an id without a dot is used whole. Both parameter blocks start out
// empty and must be created before their fields are set.
FieldElementData saved(const std::string& id, GridPoint cell) {
    FieldElementData data;
    data.ConfigParameters.emplace();
    data.ConfigParameters->ElementId = id;
    data.ConfigParameters->EvolutionId = id.substr(0, id.find('.'));
    data.InfoParameters.emplace();
    data.InfoParameters->LogicPosition = cell;
    return data;
}

class Inventory : public testing_support::FreshGlobals {
protected:
    void SetUp() override {
        FreshGlobals::SetUp();
        configs->addChain("wood", 4);
        configs->inventory->InitialCapacity = 10;
        // Ten starting cells and three paid ones, priced in the order they are bought, so 13 cells
        // is the most this config sells.
        configs->inventory->PaidCells = {{CurrencyType::Soft, 50}, {CurrencyType::Soft, 125}, {CurrencyType::Hard, 10}};
        DiContainer::RegisterInstance<Core::Services::IConfigsService>(configs);
        DiContainer::RegisterInstance<Core::Services::IGameSaveService>(saves);
        DiContainer::RegisterInstance<Core::WindowSystem::IWindowSystem>(windows);
        DiContainer::RegisterInterfacesFor<Game::Services::InventoryService>().AsSingleton();
        DiContainer::RegisterInterfacesFor<Game::Converters::ConfigProcessor>().AsSingleton();
        DiContainer::Register<Game::Field::FieldLogicModel>().AsSingleton();
        DiContainer::Register<InventoryServiceModel>().AsSingleton();
        // Runs once everything is registered and before the first Get. The raw pointers fetched
        // below belong to the container.
        DiContainer::PostProcess();
        inventory = DiContainer::Get<Core::Services::IInventoryService>();
        processor = DiContainer::Get<Game::Converters::IConfigProcessor>();
        model = DiContainer::Get<InventoryServiceModel>();
    }

    // Every call makes a new object, so two elements of the same id are alike in kind but not the
    // same element.
    FieldElementPtr element(const std::string& id) { return processor->ConvertToFieldElement(saved(id, {0, 0})); }
    // Gives the JSON text of the current record, or "none" if there is no record of the expected
    // type, so that a failed comparison stays readable.
    std::string record() {
        auto data = std::dynamic_pointer_cast<InventoryData>(inventory->GetData());
        return data ? data->ToJsonText() : "none";
    }

    // Opens nothing and just notes each request with its flags, in order.
    struct NoWindows final : Core::WindowSystem::IWindowSystem {
        struct Opened {
            std::type_index presenter;
            bool closePrevious, blackout, withArgs;
        };
        using IWindowSystem::OpenWindow;
        // This override would hide any other OpenWindow overloads of the base, which is why the
        // using declaration stands above it.
        void OpenWindow(std::type_index presenter, bool closePrevious, bool blackout,
                        std::shared_ptr<Core::WindowSystem::Data::IWindowArgs> args) override {
            opened.push_back({presenter, closePrevious, blackout, args != nullptr});
        }
        void CloseWindow(Core::WindowSystem::Windows::IWindowPresenter*) override {}
        std::vector<Opened> opened;
    };

    // Shared with the container, so the tests can change configs and read requests while the
    // service uses the same objects.
    std::shared_ptr<profile_tests::FakeConfigs> configs = std::make_shared<profile_tests::FakeConfigs>();
    std::shared_ptr<profile_tests::RecordingSaveService> saves = std::make_shared<profile_tests::RecordingSaveService>();
    std::shared_ptr<NoWindows> windows = std::make_shared<NoWindows>();
    Core::Services::IInventoryService* inventory = nullptr;
    Game::Converters::IConfigProcessor* processor = nullptr;
    InventoryServiceModel* model = nullptr;
};

TEST_F(Inventory, AFirstInventoryHasTheConfiguredCellsAndIsSaved) {
    inventory->CreateInventory();
    EXPECT_EQ(model->InventorySize(), 10);
    EXPECT_TRUE(model->InventoryElements().empty());
    EXPECT_FALSE(model->IsFull());
    EXPECT_EQ(saves->requests(), (std::vector<GameSaveType>{GameSaveType::Inventory}));
    // In the record "s" is the number of cells and "e" the list of elements.
    EXPECT_EQ(record(), R"({"s":10,"e":[]})");
}

TEST_F(Inventory, ARecordIsReadBackWithKindsNoLongerLoadedLeftOut) {
    auto stored = element("wood.4");
    inventory->Add(stored);
    saves->clear();

    InventoryData data;
    data.SetInventorySize(12);
    data.SetInventoryElements({saved("wood.1", {1, 1}), saved("gone.3", {0, 0}), saved("wood.2", {2, 2})});
    inventory->SetupInventory(data);
    // One element was there and three are read, but "gone" is in no loaded chain, so 1 + 3 - 1 =
    // 3. The unknown one leaves no gap, and "wood.2" moves up behind "wood.1".
    ASSERT_EQ(model->InventoryElements().size(), 3u);
    EXPECT_EQ(model->InventoryElements()[0], stored);  // appended behind what was there
    EXPECT_EQ(model->InventoryElements()[1]->ConfigParameters()->ElementConfig(), configs->GetConfig("wood.1"));
    EXPECT_EQ(model->InventoryElements()[2]->ConfigParameters()->ElementConfig(), configs->GetConfig("wood.2"));
    // The size comes from the record, not from the configured 10.
    EXPECT_EQ(model->InventorySize(), 12);
    // Loading must not ask for a save of what was just read.
    EXPECT_TRUE(saves->requests().empty());

    // A record whose list is null gives the size and no elements.
    auto empty = InventoryData::FromJsonText(R"({"s":7,"e":null})");
    ASSERT_TRUE(empty.has_value());
    // Setup appends, so the earlier elements have to go before an empty result can be seen.
    model->InventoryElements().clear();
    inventory->SetupInventory(*empty);
    EXPECT_EQ(model->InventorySize(), 7);
    EXPECT_TRUE(model->InventoryElements().empty());
}

TEST_F(Inventory, StoredElementsAreSavedInTheOrderTheyWereStored) {
    model->SetInventorySize(10);
    inventory->Add(element("wood.3"));
    inventory->Add(element("wood.1"));
    // One request for each Add, with no batching.
    EXPECT_EQ(saves->count(GameSaveType::Inventory), 2u);
    auto data = inventory->GetData();
    ASSERT_EQ(data->InventoryElements().size(), 2u);
    EXPECT_EQ(data->InventoryElements()[0].ConfigParameters->ElementId, "wood.3");
    EXPECT_EQ(data->InventoryElements()[1].ConfigParameters->ElementId, "wood.1");
}

// Removal goes by identity, not by id: the twin has the same kind but stays. A second removal of
// the same element returns false and asks for no save.
TEST_F(Inventory, TakingAnElementOutWorksOnceForTheSameElement) {
    auto first = element("wood.2");
    auto twin = element("wood.2");
    inventory->Add(first);
    inventory->Add(twin);
    saves->clear();
    EXPECT_TRUE(inventory->Remove(first));
    EXPECT_EQ(saves->count(GameSaveType::Inventory), 1u);
    EXPECT_FALSE(inventory->Remove(first));
    EXPECT_EQ(saves->count(GameSaveType::Inventory), 1u);
    ASSERT_EQ(model->InventoryElements().size(), 1u);
    EXPECT_EQ(model->InventoryElements()[0], twin);
}

// Full means that at least as many elements are stored as there are cells. Three in two cells, as
// a damaged record could give, still counts as full, and so does an inventory of no cells.
TEST_F(Inventory, FullMeansNoFreeCellLeft) {
    const struct {
        int size;
        int stored;
        bool full;
    } cases[] = {{3, 3, true}, {4, 3, false}, {2, 3, true}, {0, 0, true}, {10, 0, false}};
    for (const auto& c : cases) {
        model->InventoryElements().clear();
        model->SetInventorySize(c.size);
        // Filled directly in the model, so nothing but its own rule is tested.
        for (int i = 0; i < c.stored; ++i) model->InventoryElements().push_back(element("wood.1"));
        EXPECT_EQ(model->IsFull(), c.full) << c.size << " cells, " << c.stored << " stored";
    }
}

// The index into the paid cells is the size minus the starting 10: 11 cells give index 1, the
// price of 125. 13 gives 3, one past the end, and 9 gives -1. For INT_MIN a plain int subtraction
// would overflow, so the bounds have to hold before or without it.
TEST_F(Inventory, TheNextCellPriceFollowsTheCellsBoughtAndNeverIndexesOutsideTheList) {
    const struct {
        int size;
        std::optional<CurrencySettings> price;
    } cases[] = {
        {10, CurrencySettings{CurrencyType::Soft, 50}},
        {11, CurrencySettings{CurrencyType::Soft, 125}},
        {12, CurrencySettings{CurrencyType::Hard, 10}},
        {13, std::nullopt},      // every paid cell bought
        {9, std::nullopt},       // fewer cells than the configured start: a damaged record
        {INT_MIN, std::nullopt},
        {INT_MAX, std::nullopt},
    };
    for (const auto& c : cases) {
        model->SetInventorySize(c.size);
        EXPECT_EQ(model->GetNextCellPrice(*configs->inventory), c.price) << c.size;
    }
}

TEST_F(Inventory, OpenWindowOpensTheRegisteredInventoryWindowOverTheOthersWithTheBlackout) {
    // Fills the global window storage, in which the service finds the type of its window.
    Game::Windows::WindowTemplates::RegisterWindows();
    inventory->OpenWindow();
    ASSERT_EQ(windows->opened.size(), 1u);
    EXPECT_EQ(windows->opened[0].presenter, std::type_index(typeid(Game::Windows::Inventory::InventoryPresenter)));
    EXPECT_FALSE(windows->opened[0].closePrevious);
    EXPECT_TRUE(windows->opened[0].blackout);
    EXPECT_FALSE(windows->opened[0].withArgs);
}

TEST_F(Inventory, OpenWindowWithNoInventoryWindowRegisteredOpensNothingAndSaysSo) {
    // The storage is static and may still hold windows from another test, so it is emptied first.
    Core::WindowSystem::WindowsStorage::Clear();
    // Has to exist before the call, or the error would not be captured.
    engine::LogCapture log;
    inventory->OpenWindow();
    EXPECT_TRUE(windows->opened.empty());
    EXPECT_TRUE(
        log.contains(engine::LogLevel::Error, "[InventoryService] No window is registered as the inventory window."));
}

}  // namespace
