/*
 * The tests drive a first-in, first-out stock of element kinds that also remembers a current kind,
 * which changes on its own schedule and not with each removal. The fixture puts fake configs and a
 * recording save service into the container, then takes the stock through its interface and its
 * model by concrete type. Results are read in three ways: through the stock's answers, through the
 * record it writes, and through the save requests it makes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/saves/ElementsStockData.h"
#include "board/services/stock/ElementsStockService.h"
#include "board/services/stock/ElementsStockServiceModel.h"
#include "core/di/DiContainer.h"
#include "tests/board/profile_support/ProfileFakes.h"
#include "tests/support/Globals.h"

namespace {

using namespace Blendora;
using Blendora::SimpleDI::DiContainer;
using Core::Configs::Elements::ElementConfigPtr;
using Core::Saves::GameSaveType;
using Game::ElementsStock::ElementsStockData;
using Game::Services::ElementsStockServiceModel;
using Ids = std::vector<std::string>;

class ElementsStock : public testing_support::FreshGlobals {
protected:
    void SetUp() override {
        // The base set-up goes first, before anything is registered in the container.
        FreshGlobals::SetUp();
        configs->addChain("wood", 4);
        DiContainer::RegisterInstance<Core::Services::IConfigsService>(configs);
        DiContainer::RegisterInstance<Core::Services::IGameSaveService>(saves);
        DiContainer::RegisterInterfacesFor<Game::Services::ElementsStockService>().AsSingleton();
        // Registered as a singleton so that the model fetched below is the same object the service
        // works on; otherwise the checks on model->Elements would look at a separate one.
        DiContainer::Register<ElementsStockServiceModel>().AsSingleton();
        // Comes after all registrations and before the first lookup.
        DiContainer::PostProcess();
        stock = DiContainer::Get<Core::Services::IElementsStockService>();
        model = DiContainer::Get<ElementsStockServiceModel>();
    }

    // Kinds are compared as shared pointers, so the checks ask for the very object the configs
    // hold and not for one with an equal id.
    ElementConfigPtr kind(const std::string& id) const { return configs->GetConfig(id); }
    // Reads the queue through the record meant for saving, so these checks cover that conversion
    // too.
    Ids queued() const { return stock->GetData()->Elements(); }
    static ElementsStockData recordOf(Ids ids) {
        ElementsStockData data;
        data.SetElements(std::move(ids));
        return data;
    }

    std::shared_ptr<profile_tests::FakeConfigs> configs = std::make_shared<profile_tests::FakeConfigs>();
    std::shared_ptr<profile_tests::RecordingSaveService> saves = std::make_shared<profile_tests::RecordingSaveService>();
    // Plain pointers that own nothing; the container holds both objects.
    Core::Services::IElementsStockService* stock = nullptr;
    ElementsStockServiceModel* model = nullptr;
};

TEST_F(ElementsStock, AKindAddedToAnEmptyStockBecomesCurrentAndLaterOnesWaitTheirTurn) {
    stock->Add(kind("wood.1"));
    EXPECT_EQ(stock->GetCurrent(), kind("wood.1"));
    stock->Add(kind("wood.2"));
    EXPECT_EQ(stock->GetCurrent(), kind("wood.1"));
    EXPECT_EQ(saves->count(GameSaveType::Stock), 2u);

    // Taking the head leaves the current kind until the next look at the head.
    EXPECT_TRUE(stock->Remove());
    EXPECT_EQ(stock->GetCurrent(), kind("wood.1"));
    // GetNext is what moves the current kind on: it takes the head that is now in front, wood.2,
    // and GetCurrent follows.
    EXPECT_EQ(stock->GetNext(), kind("wood.2"));
    EXPECT_EQ(stock->GetCurrent(), kind("wood.2"));
    EXPECT_TRUE(stock->Remove());
    // With the queue empty, looking at the head gives null and clears the current kind too.
    EXPECT_EQ(stock->GetNext(), nullptr);
    EXPECT_EQ(stock->GetCurrent(), nullptr);
    EXPECT_FALSE(stock->Remove());
    EXPECT_EQ(saves->count(GameSaveType::Stock), 2u);  // taking requests no save
}

// Equal kinds are not merged or counted; each Add makes an entry that needs its own Remove. Two
// adds allow two removals, and the third returns false.
TEST_F(ElementsStock, TheSameKindTwiceQueuesTwoEntries) {
    stock->Add(kind("wood.3"));
    stock->Add(kind("wood.3"));
    EXPECT_EQ(queued(), (Ids{"wood.3", "wood.3"}));
    EXPECT_TRUE(stock->Remove());
    EXPECT_EQ(stock->GetNext(), kind("wood.3"));
    EXPECT_TRUE(stock->Remove());
    EXPECT_FALSE(stock->Remove());
}

TEST_F(ElementsStock, ARecordIsAppendedBehindWhatIsQueuedWithUnknownKindsLeftOut) {
    stock->Add(kind("wood.4"));
    // Drops the request made by Add, so the last check sees only what SetupStock asks for, which
    // is nothing.
    saves->clear();
    // Only the unknown middle id is skipped; the known ones keep their order behind wood.4. The
    // current kind stays wood.4 because the stock was not empty.
    stock->SetupStock(recordOf({"wood.1", "gone.7", "wood.2"}));
    EXPECT_EQ(queued(), (Ids{"wood.4", "wood.1", "wood.2"}));
    EXPECT_EQ(stock->GetCurrent(), kind("wood.4"));
    EXPECT_TRUE(saves->requests().empty());
}

TEST_F(ElementsStock, AFreshStockIsEmptySavedAndWrittenWithANullList) {
    stock->CreateStock();
    EXPECT_TRUE(model->Elements.empty());
    EXPECT_EQ(saves->requests(), (std::vector<GameSaveType>{GameSaveType::Stock}));
    // GetData returns the interface, and the JSON text is read from the concrete record, hence the
    // cast.
    auto data = std::dynamic_pointer_cast<ElementsStockData>(stock->GetData());
    ASSERT_NE(data, nullptr);
    // An empty queue is written as null and not as an empty array, so the loading side has to
    // accept null.
    EXPECT_EQ(data->ToJsonText(), R"({"e":null})");

    // A record with "e" null or absent sets up nothing.
    for (const char* text : {R"({"e":null})", "{}"}) {
        auto record = ElementsStockData::FromJsonText(text);
        // A missing list is a valid record and not a parse failure; the text is printed to tell
        // which of the two inputs failed.
        ASSERT_TRUE(record.has_value()) << text;
        stock->SetupStock(*record);
        EXPECT_TRUE(model->Elements.empty()) << text;
    }
}

TEST_F(ElementsStock, TheRecordListsTheQueueHeadFirst) {
    stock->SetupStock(recordOf({"wood.2", "wood.1", "wood.2"}));
    auto data = std::dynamic_pointer_cast<ElementsStockData>(stock->GetData());
    // An ASSERT and not an EXPECT, since the next line dereferences the pointer.
    ASSERT_NE(data, nullptr);
    // Order and the repeated wood.2 both survive the way from record to queue and back.
    EXPECT_EQ(data->ToJsonText(), R"({"e":["wood.2","wood.1","wood.2"]})");
}

}  // namespace
