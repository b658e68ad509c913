/*
 * Tests the two places where an element waits off the board, the inventory strip and the stock
 * button, and how each hands it over. A drag that ends on the strip moves an element from the
 * board into the inventory; a tap on a strip item or on the stock button goes the other way and
 * fires a create message for a free cell. The stock tests also watch the order, since a kind has
 * to leave the stock before it is created on the board. A successful move asks for one save that
 * covers both places.
 */
#include <gtest/gtest.h>

#include <deque>

#include "board/messages/CreateElementMessage.h"
#include "board/messages/EndDragElementMessage.h"
#include "board/messages/LoadedGameMessage.h"
#include "board/messages/RemoveElementMessage.h"
#include "board/messages/RemoveFromInventoryMessage.h"
#include "board/messages/UpdateStockMessage.h"
#include "board/panels/BoardInterface.h"
#include "board/panels/ElementsStock/ElementsStockComponent.h"
#include "board/panels/InventoryPanel/InventoryPanelComponent.h"
#include "board/panels/InventoryPanel/InventoryPanelItemComponent.h"
#include "core/di/DiContainer.h"
#include "engine/ui/UI.h"
#include "tests/board/screens_support/ScreensRig.h"

namespace screens_tests {
namespace {

using Blendora::Game::ElementsStock::ElementsStockComponent;
using Blendora::Game::UI::InventoryPanel::InventoryPanelComponent;
using Blendora::Game::UI::InventoryPanel::InventoryPanelItemComponent;
namespace Messages = Blendora::Game::Messages;

// A first-in, first-out stock that notes what happened, in order, in a shared log.
class LoggingStock final : public Blendora::Core::Services::IElementsStockService {
public:
    explicit LoggingStock(std::vector<std::string>& log) : _log(log) {}
    void CreateStock() override {}
    void SetupStock(const Blendora::Core::ElementsStock::IElementsStockData&) override {}
    void ReplaceStock(const Blendora::Core::ElementsStock::IElementsStockData&) override {}
    // The first kind added to an empty queue becomes current; later ones wait behind it and leave
    // current alone.
    void Add(const ElementConfigPtr& kind) override {
        if (queue.empty()) current = kind;
        queue.push_back(kind);
    }
    // Logs the attempt even when it is refused. A success pops the head but leaves current as it
    // was, until GetNext moves it on: with A and B queued, Remove leaves B in the queue and A
    // current, then GetNext makes B current, or null once the queue is empty.
    bool Remove() override {
        _log.push_back("remove");
        if (refuseRemove || queue.empty()) return false;
        queue.pop_front();
        return true;
    }
    ElementConfigPtr GetNext() override { return current = queue.empty() ? nullptr : queue.front(); }
    ElementConfigPtr GetCurrent() override { return current; }
    std::shared_ptr<Blendora::Core::ElementsStock::IElementsStockData> GetData() override { return nullptr; }
    std::deque<ElementConfigPtr> queue;
    ElementConfigPtr current;
    bool refuseRemove = false;

private:
    std::vector<std::string>& _log;
};

class StripAndStockTest : public ScreensRig {
protected:
    void SetUp() override {
        ScreensRig::SetUp();
        Blendora::SimpleDI::DiContainer::RegisterInstance<Blendora::Core::Services::IElementsStockService>(stock);
        kinds = configs.addChain("Toys", 3);
        Blendora::Game::UI::BoardInterface::Build(canvas());
        strip = canvas().findDeep("InventoryPanel")->get<InventoryPanelComponent>();
        stockButton = canvas().findDeep("StockSlot")->get<ElementsStockComponent>();
        step();
        // Writes into the same log as the stock's Remove, which is what lets a test compare the
        // order of the two events.
        bus->AddListener<Messages::CreateElementMessage>(
            std::function<void(const Messages::CreateElementMessage&)>([this](const Messages::CreateElementMessage& m) {
                log.push_back("create");
                created.push_back(m);
            }));
    }
    void TearDown() override {
        // The container refers to the fixture's own stock member, so the entry goes before the
        // fixture is destroyed.
        Blendora::SimpleDI::DiContainer::Drop<Blendora::Core::Services::IElementsStockService>();
        ScreensRig::TearDown();
    }
    void load() { bus->Fire<Messages::LoadedGameMessage>(); }
    // Gives a point inside the strip, three quarters across and at half its height. A strip at
    // (100, 20) sized 400 by 80 gives (400, 60). The layout is updated first, because the
    // rectangle is read straight away.
    glm::vec2 stripPoint() {
        engine::ui::UISystem::ensureLayout();
        auto r = strip->gameObject().get<engine::ui::RectTransform>()->screenRect();
        return {r.x + r.width * 0.75f, r.y + r.height * 0.5f};
    }
    void drop(GridPoint from, glm::vec2 at, bool overSomething = true) {
        Messages::EndDragElementMessage message;
        message.FromPoint = from;
        // Without this handle the drop counts as being over nothing, even when the position lies
        // on the strip.
        if (overSomething) message.ToGameObject = strip->gameObject().handle();
        message.Position = at;
        bus->Fire(message);
    }
    InventoryPanelItemComponent* stripItem(size_t index) { return strip->Items().at(index).Component.lock(); }

    // Declared ahead of stock, which keeps a reference to it: members are built in this order and
    // destroyed in reverse.
    std::vector<std::string> log;
    LoggingStock stock{log};
    std::vector<Messages::CreateElementMessage> created;
    Blendora::Core::Configs::Data::EvolutionDataPtr kinds;
    InventoryPanelComponent* strip = nullptr;
    ElementsStockComponent* stockButton = nullptr;
};

TEST_F(StripAndStockTest, TheStripShowsTheStoredElementsAsSquaresOfItsHeight) {
    inventoryModel.SetInventorySize(5);
    inventoryModel.InventoryElements() = {makeElement(kinds->Chain[0], {0, 0}, false),
                                          makeElement(kinds->Chain[1], {0, 0}, false)};
    load();
    ASSERT_EQ(strip->Items().size(), 2u);
    // Rules out a pass on zero sizes, where the two square checks below would hold for an item
    // with no extent.
    EXPECT_GT(strip->ContentHeight(), 0.0f);
    auto* rect = stripItem(0)->RectTransform();
    EXPECT_FLOAT_EQ(rect->sizeDelta().x, strip->ContentHeight());
    EXPECT_FLOAT_EQ(rect->sizeDelta().y, strip->ContentHeight());
}

TEST_F(StripAndStockTest, ADropOnTheStripStoresTheElementWhileThereIsRoom) {
    auto& removed = recordMessages<Messages::RemoveElementMessage>();
    load();
    const auto element = makeElement(kinds->Chain[0], {1, 1});
    makeElement(kinds->Chain[1], {1, 2});
    struct Case {
        const char* what;
        int size;
        int stored;
        GridPoint from;
        bool overSomething;
        bool inside;
        bool stores;
    };
    // Each refusing row breaks one condition of a drop that would otherwise store. With size 2 and
    // 3 stored, a check for equality alone would let the drop through, hence the row past full.
    // The storing row comes last, so {1, 1} still holds its element for the rows before it, and
    // the single save belongs to that row.
    for (const Case& c : {Case{"outside the strip", 3, 0, {1, 1}, true, false, false},
                          Case{"over nothing", 3, 0, {1, 1}, false, true, false},
                          Case{"from an empty cell", 3, 0, {4, 4}, true, true, false},
                          Case{"full", 2, 2, {1, 1}, true, true, false},
                          Case{"more than full", 2, 3, {1, 1}, true, true, false},
                          Case{"room", 3, 2, {1, 1}, true, true, true}}) {
        SCOPED_TRACE(c.what);
        inventoryModel.InventoryElements().clear();
        for (int i = 0; i < c.stored; ++i) inventoryModel.InventoryElements().push_back(makeElement(kinds->Chain[2], {0, 0}, false));
        inventoryModel.SetInventorySize(c.size);
        removed.clear();
        // The rows fill the model directly without telling the strip, so its items are judged by
        // how their number changes and not against the stored count.
        const size_t items = strip->Items().size();
        drop(c.from, c.inside ? stripPoint() : glm::vec2(1.0f, 1.0f), c.overSomething);
        EXPECT_EQ(removed.size(), c.stores ? 1u : 0u);
        EXPECT_EQ(strip->Items().size(), items + (c.stores ? 1u : 0u));
        if (c.stores) {
            EXPECT_EQ(inventoryModel.InventoryElements().back(), element);
            EXPECT_EQ(removed[0].RemoveAtPoint, (GridPoint{1, 1}));
        }
    }
    // Only the stored drop saves, and it saves the board with the inventory: the element left
    // the board, so an inventory written alone would keep it in both places after a crash.
    EXPECT_EQ(saves.requests, std::vector<GameSaveType>{GameSaveType::Field | GameSaveType::Inventory});
}

TEST_F(StripAndStockTest, TappingAStripItemTakesItOutFirstThenFliesItToAFreeCell) {
    inventoryModel.SetInventorySize(4);
    const auto element = makeElement(kinds->Chain[0], {0, 0}, false);
    inventoryModel.InventoryElements() = {element};
    load();
    field.freeCells = {{3, 4}};
    click(&stripItem(0)->gameObject());

    EXPECT_EQ(inventory.removes, 1);
    EXPECT_TRUE(inventoryModel.InventoryElements().empty());
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].NewElement, element);
    EXPECT_EQ(created[0].ToPoint, (GridPoint{3, 4}));
    EXPECT_TRUE(created[0].FromPosition.has_value());
    // The element was made at {0, 0}; the tap has to rewrite its own position as well as name the
    // target in the message.
    EXPECT_EQ(element->InfoParameters()->LogicPosition(), (GridPoint{3, 4}));
    ASSERT_EQ(saves.requests.size(), 1u);
    EXPECT_EQ(saves.requests[0], GameSaveType::Field | GameSaveType::Inventory);
    EXPECT_TRUE(strip->Items().empty());
}

TEST_F(StripAndStockTest, AStripItemWhoseElementIsGoneOrWithoutRoomPutsNothingOnTheBoard) {
    inventoryModel.SetInventorySize(4);
    inventoryModel.InventoryElements() = {makeElement(kinds->Chain[0], {0, 0}, false)};
    load();
    click(&stripItem(0)->gameObject());  // no free cell
    EXPECT_TRUE(created.empty());
    EXPECT_EQ(strip->Items().size(), 1u);

    // The model loses the element without a message, so the strip still has its item. The free
    // cell set next leaves the missing element as the one reason for nothing to be created.
    inventoryModel.InventoryElements().clear();  // taken out elsewhere
    field.freeCells = {{0, 1}};
    click(&stripItem(0)->gameObject());
    EXPECT_TRUE(created.empty());
    EXPECT_TRUE(saves.requests.empty());
}

TEST_F(StripAndStockTest, TheWindowsTakeOutDropsTheMatchingStripItem) {
    inventoryModel.SetInventorySize(4);
    const auto first = makeElement(kinds->Chain[0], {0, 0}, false);
    const auto second = makeElement(kinds->Chain[1], {0, 0}, false);
    inventoryModel.InventoryElements() = {first, second};
    load();
    Messages::RemoveFromInventoryMessage message;
    message.FieldElement = first;
    bus->Fire(message);
    ASSERT_EQ(strip->Items().size(), 1u);
    EXPECT_EQ(strip->Items()[0].Element, second);
}

TEST_F(StripAndStockTest, TheOpenButtonOpensTheInventory) {
    load();
    click(canvas().findDeep("OpenButton"));
    EXPECT_EQ(inventory.opened, 1);
}

TEST_F(StripAndStockTest, StockButtonShowsTheHeadAndHidesWhenEmpty) {
    load();
    EXPECT_FALSE(stockButton->ElementButton()->gameObject().activeSelf());
    // LoggingStock sends no message on Add, so the test fires the update that makes the button
    // look again.
    stock.Add(kinds->Chain[1]);
    bus->Fire<Messages::UpdateStockMessage>();
    EXPECT_TRUE(stockButton->ElementButton()->gameObject().activeSelf());
    EXPECT_EQ(stockButton->CurrentElement(), kinds->Chain[1]);
    ASSERT_NE(stockButton->IconObject(), nullptr);

    // A kind added behind waits its turn.
    stock.Add(kinds->Chain[2]);
    bus->Fire<Messages::UpdateStockMessage>();
    EXPECT_EQ(stockButton->CurrentElement(), kinds->Chain[1]);
}

TEST_F(StripAndStockTest, StockTapRemovesTheKindFirstThenPlacesItAndSavesBoardAndStock) {
    stock.Add(kinds->Chain[0]);
    stock.Add(kinds->Chain[0]);
    load();
    field.freeCells = {{2, 2}, {2, 3}};
    click(stockButton->ElementButton()->gameObject().get<engine::ui::RectTransform>());
    // Removing first matters because removal can fail: creating first would leave the kind on the
    // board and in the stock as well.
    EXPECT_EQ(log, (std::vector<std::string>{"remove", "create"}));
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].ToPoint, (GridPoint{2, 2}));
    EXPECT_TRUE(created[0].FromPosition.has_value());
    EXPECT_EQ(created[0].NewElement->ConfigParameters()->ElementConfig(), kinds->Chain[0]);
    ASSERT_EQ(saves.requests.size(), 1u);
    EXPECT_EQ(saves.requests[0], GameSaveType::Field | GameSaveType::Stock);
    EXPECT_TRUE(stockButton->ElementButton()->gameObject().activeSelf());

    // The last one placed hides the button.
    click(stockButton->ElementButton()->gameObject().get<engine::ui::RectTransform>());
    EXPECT_EQ(created.size(), 2u);
    EXPECT_FALSE(stockButton->ElementButton()->gameObject().activeSelf());
}

TEST_F(StripAndStockTest, StockTapWithAFullBoardOrAnEmptiedStockPlacesNothing) {
    stock.Add(kinds->Chain[0]);
    load();
    click(stockButton->ElementButton()->gameObject().get<engine::ui::RectTransform>());  // no free cell
    EXPECT_TRUE(created.empty());
    EXPECT_EQ(stock.queue.size(), 1u);
    EXPECT_EQ(stockButton->CurrentElement(), kinds->Chain[0]);

    // From here Remove returns false although the queue still holds one kind. GetNext and
    // GetCurrent would still give that kind, so the hidden button expected below has to follow
    // from the refused removal.
    stock.refuseRemove = true;
    field.freeCells = {{0, 0}};
    click(stockButton->ElementButton()->gameObject().get<engine::ui::RectTransform>());
    EXPECT_TRUE(created.empty());
    EXPECT_TRUE(saves.requests.empty());
    EXPECT_FALSE(stockButton->ElementButton()->gameObject().activeSelf());
}

}  // namespace
}  // namespace screens_tests
