/*
 * Drives the inventory window against the rig's fakes for currency, saves, field and inventory. A
 * test sets the size and the stored elements in the model, opens the window, clicks a cell, then
 * compares the grid, the recorded messages and the save requests. The number of paid cells already
 * bought is the inventory size minus the initial capacity, and it also selects the next price, so
 * most set-ups turn on those two numbers.
 */
#include <gtest/gtest.h>

#include "board/messages/CreateElementMessage.h"
#include "board/messages/RemoveFromInventoryMessage.h"
#include "board/processors/IFieldNotificationService.h"
#include "board/windows/ElementInfo/ElementInfoPresenter.h"
#include "board/windows/Inventory/InventoryPresenter.h"
#include "board/windows/Inventory/InventoryWindowItemComponent.h"
#include "board/windows/Inventory/InventoryWindowPaidCellComponent.h"
#include "core/di/DiContainer.h"
#include "core/windows/SortingLayers.h"
#include "engine/ui/UI.h"
#include "tests/board/rules_support/FakeServices.h"
#include "tests/board/screens_support/InventoryGrid.h"
#include "tests/board/screens_support/ScreensRig.h"

namespace screens_tests {
namespace {

using Blendora::Core::Configs::Elements::CurrencySettings;
using Blendora::Core::Configs::Types::CurrencyType;
using namespace Blendora::Game::Windows::Inventory;
using Layers = Blendora::Core::WindowSystem::SortingLayers;

class InventoryWindowTest : public ScreensRig {
protected:
    // The base set-up runs first because the configs belong to the rig. With a capacity of 10 and
    // three paid cells, sizes 10, 11 and 12 offer the prices 100, 20 and 300, and at 13 nothing is
    // left to buy.
    void SetUp() override {
        ScreensRig::SetUp();
        kinds = configs.addChain("Toys", 3);
        configs.inventory->InitialCapacity = 10;
        configs.inventory->PaidCells = {{CurrencyType::Soft, 100}, {CurrencyType::Hard, 20}, {CurrencyType::Soft, 300}};
    }
    // Writes straight into the model, with no message and no save request, and goes round the
    // three kinds: the fourth element is of the first kind again. Called before open, so that the
    // grid is built with the elements in it.
    void store(int count) {
        for (int i = 0; i < count; ++i)
            inventoryModel.InventoryElements().push_back(makeElement(kinds->Chain[i % 3], {0, 0}, false));
    }
    std::shared_ptr<InventoryPresenter> open() {
        windows->OpenWindow<InventoryPresenter>(false, true);
        settle();
        return newest<InventoryPresenter>(Layers::Main);
    }
    static std::string layout(InventoryPresenter& presenter) { return inventoryGridOf(presenter); }
    InventoryWindowItemComponent* itemAt(InventoryPresenter& presenter, size_t index) {
        // An index past the end throws from at(). The component is held weakly, so the result has
        // to be checked or used at once and not kept over frames.
        return presenter.ItemComponents().at(index).Component.lock();
    }

    Blendora::Core::Configs::Data::EvolutionDataPtr kinds;
};

TEST_F(InventoryWindowTest, GridShowsItemsFreeCellsUpToFortyAndTheCellForSale) {
    struct Case {
        int size, stored;
        std::string expected;
    };
    // Size 10 with 3 stored leaves 7 free cells. Size 60 with 5 stored would leave 55, but the
    // grid stops at 40. Size 3 with 3 stored has no free cell and goes straight on to the one for
    // sale.
    for (const Case& c : {Case{10, 3, "III" + std::string(7, 'E') + "P"},
                          Case{60, 5, "IIIII" + std::string(40, 'E')},   // all cells for sale already bought
                          Case{3, 3, "IIIP"}}) {
        SCOPED_TRACE(c.size);
        inventoryModel.InventoryElements().clear();
        inventoryModel.SetInventorySize(c.size);
        // For size 60 the capacity is 57, so 60 - 57 = 3 cells count as bought, which is the whole
        // price list, and no P follows.
        configs.inventory->InitialCapacity = c.size == 60 ? 57 : c.size;
        store(c.stored);
        auto presenter = open();
        ASSERT_NE(presenter, nullptr);
        EXPECT_EQ(layout(*presenter), c.expected);
        // Each case closes its window so that the next one builds a new grid from the changed
        // model.
        windows->CloseWindow(presenter.get());
        settle();
    }
}

TEST_F(InventoryWindowTest, BuyingPaysTheNextPriceAndTheLastPurchaseRemovesTheCellForSale) {
    // 11 - 10 = 1 cell bought, so the price at index 1 applies: 20 of the hard currency.
    inventoryModel.SetInventorySize(11);
    auto presenter = open();
    ASSERT_NE(presenter->PaidCell(), nullptr);
    EXPECT_EQ(presenter->PaidCell()->PriceLabel()->text(), "20");

    click(&presenter->PaidCell()->gameObject());
    ASSERT_EQ(currency.paid.size(), 1u);
    EXPECT_EQ(currency.paid[0], (CurrencySettings{CurrencyType::Hard, 20}));
    EXPECT_EQ(inventoryModel.InventorySize(), 12);
    ASSERT_EQ(saves.requests.size(), 1u);
    // One request covers both parts, since a purchase changes the inventory's size and the user's
    // currency together.
    EXPECT_EQ(saves.requests[0], GameSaveType::Inventory | GameSaveType::User);
    // The size is now 12, so index 2 gives 300. The label changes without a frame in between.
    EXPECT_EQ(presenter->PaidCell()->PriceLabel()->text(), "300");
    EXPECT_EQ(layout(*presenter), std::string(12, 'E') + "P");

    // The third purchase brings the size to 13, and 13 - 10 = 3 lies past the end of the price
    // list, so the paid cell goes away.
    click(&presenter->PaidCell()->gameObject());
    step();
    EXPECT_EQ(inventoryModel.InventorySize(), 13);
    EXPECT_EQ(presenter->PaidCell(), nullptr);
    EXPECT_EQ(layout(*presenter), std::string(13, 'E'));
}

TEST_F(InventoryWindowTest, AFailedPaymentChangesNothing) {
    inventoryModel.SetInventorySize(10);
    // Makes the currency fake refuse. The size, the saves and the cell for sale must then stay as
    // they were.
    currency.allow = false;
    auto presenter = open();
    click(&presenter->PaidCell()->gameObject());
    EXPECT_EQ(inventoryModel.InventorySize(), 10);
    EXPECT_TRUE(saves.requests.empty());
    EXPECT_EQ(layout(*presenter), std::string(10, 'E') + "P");
}

TEST_F(InventoryWindowTest, ASizeBelowTheInitialCapacityNeverReadsBeforeThePriceList) {
    // Capacity raised after the save: minus two cells bought.
    inventoryModel.SetInventorySize(8);
    auto presenter = open();
    // 8 - 10 = -2 is no valid index into the prices. The window then offers no cell for sale and
    // still shows the 8 cells of the saved size.
    EXPECT_EQ(presenter->PaidCell(), nullptr);
    EXPECT_EQ(layout(*presenter), std::string(8, 'E'));
    EXPECT_TRUE(currency.paid.empty());
}

TEST_F(InventoryWindowTest, TakingOutLeavesTheInventoryFirstThenLandsOnTheBoardAndSavesBoth) {
    inventoryModel.SetInventorySize(4);
    store(2);
    // Held in a variable of its own, because the click takes the element out of the vector and the
    // messages are compared with it afterwards.
    const auto element = inventoryModel.InventoryElements()[0];
    field.freeCells = {{2, 3}};
    // Recording starts before the click; the references are read after it.
    auto& removed = recordMessages<Blendora::Game::Messages::RemoveFromInventoryMessage>();
    auto& created = recordMessages<Blendora::Game::Messages::CreateElementMessage>();
    auto presenter = open();

    auto* item = itemAt(*presenter, 0);
    // Two taps in one frame move it once.
    click(&item->gameObject());
    // The first click has already taken the element out, so the second must add no removal,
    // message or save.
    click(&item->gameObject());

    EXPECT_EQ(inventory.removes, 1);
    EXPECT_EQ(inventoryModel.InventoryElements().size(), 1u);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].FieldElement, element);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].NewElement, element);
    EXPECT_EQ(created[0].ToPoint, (GridPoint{2, 3}));
    // An element from this window brings no starting position along.
    EXPECT_FALSE(created[0].FromPosition.has_value());
    ASSERT_EQ(saves.requests.size(), 1u);
    EXPECT_EQ(saves.requests[0], GameSaveType::Field | GameSaveType::Inventory);
    // After this frame the second item still stands in its old place: the first cell turns empty,
    // and the grid does not close up.
    step();
    // The item's place is taken by an empty cell.
    EXPECT_EQ(layout(*presenter), "EIEE");
}

TEST_F(InventoryWindowTest, ABoardWithoutRoomKeepsTheElementAndSaysSo) {
    inventoryModel.SetInventorySize(4);
    store(1);
    // No free cells are given to the field, so the search for a place fails and the window reports
    // it through this recorder.
    rules_tests::RecordingNotifications notifications;
    Blendora::SimpleDI::DiContainer::RegisterInstance<Blendora::Game::Services::IFieldNotificationService>(notifications);
    auto& created = recordMessages<Blendora::Game::Messages::CreateElementMessage>();
    auto presenter = open();

    click(&itemAt(*presenter, 0)->gameObject());
    ASSERT_EQ(notifications.toasts.size(), 1u);
    EXPECT_EQ(notifications.toasts[0], "Board is full! Free up a space first.");
    EXPECT_TRUE(created.empty());
    EXPECT_EQ(inventoryModel.InventoryElements().size(), 1u);

    // Room again: the same item still works.
    field.freeCells = {{0, 1}};
    click(&itemAt(*presenter, 0)->gameObject());
    EXPECT_EQ(created.size(), 1u);
    // The container was given the local recorder, so the registration has to go before the
    // recorder does.
    Blendora::SimpleDI::DiContainer::Drop<Blendora::Game::Services::IFieldNotificationService>();
}

TEST_F(InventoryWindowTest, AnElementNoLongerStoredPutsNothingOnTheBoard) {
    inventoryModel.SetInventorySize(4);
    store(1);
    field.freeCells = {{0, 1}, {0, 2}};
    auto& created = recordMessages<Blendora::Game::Messages::CreateElementMessage>();
    auto presenter = open();
    // Cleared after opening, so the grid still shows an item that the model no longer has. Free
    // cells exist, which leaves the missing element as the sole reason for refusing.
    inventoryModel.InventoryElements().clear();  // taken out elsewhere (the strip)

    click(&itemAt(*presenter, 0)->gameObject());
    EXPECT_TRUE(created.empty());
    EXPECT_TRUE(saves.requests.empty());
    EXPECT_NE(itemAt(*presenter, 0), nullptr);
}

TEST_F(InventoryWindowTest, TheInfoButtonExplainsTheStoredKind) {
    inventoryModel.SetInventorySize(2);
    store(1);
    auto presenter = open();
    click(itemAt(*presenter, 0)->InfoButton()->gameObject().get<engine::ui::RectTransform>());
    settle();
    // The info window sits on the popup layer and the inventory on the main one, so each is looked
    // up on its own layer.
    auto info = newest<Blendora::Game::Windows::ElementInfo::ElementInfoPresenter>(Layers::Popup);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->SelectedConfig(), kinds->Chain[0]);
    // The inventory stays open below.
    EXPECT_EQ(newest<InventoryPresenter>(Layers::Main), presenter);
}

}  // namespace
}  // namespace screens_tests
