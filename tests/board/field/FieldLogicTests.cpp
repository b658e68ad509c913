/*
 * Checks how the board state follows the messages for creating, removing, swapping, merging and
 * splitting elements. The tests fire a message on the bus, the logic changes the shared model, and
 * the tests then read that model directly. Two records must agree after each change: the map from
 * cell to element, and the cell stored inside the element. The remaining tests cover the world
 * position of a cell and the ordered set of grid points, which need neither the bus nor the logic.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "board/field/FieldLogic.h"
#include "board/field/FieldLogicModel.h"
#include "board/messages/CreateElementMessage.h"
#include "board/messages/MergeElementsMessage.h"
#include "board/messages/RemoveElementMessage.h"
#include "board/messages/SplitElementMessage.h"
#include "board/messages/SwapElementsMessage.h"
#include "core/field/FieldElement.h"
#include "core/field/InfoParameters.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/board/support/BoardTestContent.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace Blendora;
using Blendora::SimpleDI::DiContainer;
using Core::FieldElements::FieldElementPtr;
using Core::FieldElements::GridPoint;
using Game::Field::FieldLogicModel;
namespace Msg = Game::Messages;

// Builds an element with info parameters and nothing else, which is enough for rules that deal
// with cells. The given cell is just what the element claims; it is not on the board until a
// message places it.
FieldElementPtr element(GridPoint at = GridPoint(0, 0)) {
    auto e = std::make_shared<Core::FieldElements::FieldElement>();
    auto info = std::make_shared<Core::FieldElements::InfoParameters>();
    info->SetLogicPosition(at);
    e->SetInfoParameters(info);
    return e;
}

GridPoint cellOf(const FieldElementPtr& e) { return e->InfoParameters()->LogicPosition(); }

// Connects a real message bus and the logic under test to a model that the fixture holds itself.
class FieldLogicTest : public testing_support::EngineFixture {
protected:
    // The bus and the model are registered before PostProcess, so both are there when the
    // container sets up the logic. The logic is fetched through its interface and cast back,
    // because one test calls Dispose on the concrete type.
    void SetUp() override {
        EngineFixture::SetUp();
        board_test::bindBoardBus();
        // The container gets the fixture's own instance, so a change made by the logic is visible
        // through model.
        DiContainer::RegisterInstance<FieldLogicModel>(model);
        DiContainer::RegisterInterfacesFor<Game::Field::FieldLogic>().AsSingleton();
        DiContainer::PostProcess();
        bus = DiContainer::Get<Core::Messages::IMessageBus>();
        logic = dynamic_cast<Game::Field::FieldLogic*>(DiContainer::Get<Game::Field::IFieldLogic>());
    }

    void create(const FieldElementPtr& e, GridPoint to) {
        Msg::CreateElementMessage m;
        m.NewElement = e;
        m.ToPoint = to;
        bus->Fire(m);
    }
    void remove(GridPoint at) {
        Msg::RemoveElementMessage m;
        m.RemoveAtPoint = at;
        bus->Fire(m);
    }
    void swap(GridPoint from, GridPoint to) {
        Msg::SwapElementsMessage m;
        m.From = from;
        m.To = to;
        bus->Fire(m);
    }

    // Created with the fixture object, hence already present when SetUp registers it.
    std::shared_ptr<FieldLogicModel> model = std::make_shared<FieldLogicModel>();
    // Both pointers are borrowed from the container and are null until SetUp has run.
    Core::Messages::IMessageBus* bus = nullptr;
    Game::Field::FieldLogic* logic = nullptr;
};

TEST_F(FieldLogicTest, CreationPlacesTheElementOnItsCellAndGivesItThatCell) {
    // The element starts with a different cell, (8, 8), so the last check can pass only if placing
    // it rewrites its stored position.
    auto e = element(GridPoint(8, 8));
    create(e, GridPoint(2, 3));
    ASSERT_EQ(model->FieldElements.size(), 1u);
    EXPECT_EQ(model->FieldElements.at(GridPoint(2, 3)), e);
    EXPECT_EQ(cellOf(e), GridPoint(2, 3));
}

TEST_F(FieldLogicTest, CreationOnAnOccupiedCellIsRefusedAndLogged) {
    auto first = element();
    auto second = element(GridPoint(5, 5));
    create(first, GridPoint(2, 3));
    // Opened after the first creation, so what it holds comes from the refused one.
    engine::LogCapture log;
    create(second, GridPoint(2, 3));
    EXPECT_EQ(model->FieldElements.at(GridPoint(2, 3)), first);
    EXPECT_EQ(model->FieldElements.size(), 1u);
    // A refused element keeps its old position; changing it would make the element claim a cell
    // that belongs to another.
    EXPECT_EQ(cellOf(second), GridPoint(5, 5));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error,
                             "[FieldLogic] Cell (Row: 2, Column: 3) already holds an element; the new element was "
                             "not placed."));
    // The same element announced again drops nothing and is not an error.
    log.clear();
    create(first, GridPoint(2, 3));
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0u);
}

TEST_F(FieldLogicTest, SwapOntoAnEmptyCellMovesTheElement) {
    auto e = element();
    create(e, GridPoint(2, 2));
    swap(GridPoint(2, 2), GridPoint(3, 4));
    // A size of one shows that the old entry for (2, 2) was erased and not just copied to (3, 4).
    ASSERT_EQ(model->FieldElements.size(), 1u);
    EXPECT_EQ(model->FieldElements.at(GridPoint(3, 4)), e);
    EXPECT_EQ(cellOf(e), GridPoint(3, 4));
}

TEST_F(FieldLogicTest, SwapOfTwoElementsExchangesTheirCells) {
    auto dragged = element();
    auto other = element();
    create(dragged, GridPoint(2, 2));
    create(other, GridPoint(3, 4));
    swap(GridPoint(2, 2), GridPoint(3, 4));
    ASSERT_EQ(model->FieldElements.size(), 2u);
    // Both records are checked for both elements, because exchanging the map entries alone would
    // leave stale positions in the elements.
    EXPECT_EQ(model->FieldElements.at(GridPoint(3, 4)), dragged);
    EXPECT_EQ(model->FieldElements.at(GridPoint(2, 2)), other);
    EXPECT_EQ(cellOf(dragged), GridPoint(3, 4));
    EXPECT_EQ(cellOf(other), GridPoint(2, 2));
}

TEST_F(FieldLogicTest, SwapFromAnEmptyCellAndRemovalOfAnEmptyCellChangeNothing) {
    auto e = element();
    create(e, GridPoint(2, 2));
    // The source is empty and the target is taken. Treating this as a normal move would overwrite
    // or lose the element on (2, 2).
    swap(GridPoint(4, 4), GridPoint(2, 2));
    remove(GridPoint(6, 6));
    ASSERT_EQ(model->FieldElements.size(), 1u);
    EXPECT_EQ(model->FieldElements.at(GridPoint(2, 2)), e);
    EXPECT_EQ(cellOf(e), GridPoint(2, 2));
}

TEST_F(FieldLogicTest, MergeSequenceLeavesOnlyTheNewElementOnTheDropCell) {
    create(element(), GridPoint(2, 2));
    create(element(), GridPoint(3, 3));
    // The merged element already carries the drop cell, (3, 3). The message below sets no target,
    // so that stored position is what decides where it lands.
    auto merged = element(GridPoint(3, 3));
    // Both old elements are removed before the merge is announced, which leaves the drop cell
    // empty for the new one.
    remove(GridPoint(2, 2));
    remove(GridPoint(3, 3));
    Msg::MergeElementsMessage m;
    m.From = GridPoint(2, 2);
    m.NewElement = merged;
    bus->Fire(m);
    ASSERT_EQ(model->FieldElements.size(), 1u);
    EXPECT_EQ(model->FieldElements.at(GridPoint(3, 3)), merged);
}

TEST_F(FieldLogicTest, SplitReplacesTheSplitElementAndPlacesTheSecondHalf) {
    // This element stays on (4, 3) when the split is fired. Unlike a creation, a split replaces
    // the occupant, so no removal comes first.
    create(element(), GridPoint(4, 3));
    auto first = element(GridPoint(4, 3));
    auto second = element(GridPoint(2, 2));
    Msg::SplitElementMessage m;
    m.SplitElement1 = first;
    m.SplitElement2 = second;
    bus->Fire(m);
    // Two entries, not three: the original is gone, and its cell now belongs to the first half.
    ASSERT_EQ(model->FieldElements.size(), 2u);
    EXPECT_EQ(model->FieldElements.at(GridPoint(4, 3)), first);
    EXPECT_EQ(model->FieldElements.at(GridPoint(2, 2)), second);
}

TEST_F(FieldLogicTest, AfterDisposeTheBoardNoLongerFollowsMessages) {
    // Disposing has to end the subscriptions; the creation fired next reaches the bus but must
    // leave the model empty.
    logic->Dispose();
    create(element(), GridPoint(2, 2));
    EXPECT_TRUE(model->FieldElements.empty());
}

// The anchor of a cell view, as the board screen's cell component gives it.
class AnchorCell final : public Game::Field::IFieldCell {
public:
    // The transform is borrowed and has to outlive this cell.
    explicit AnchorCell(engine::Transform* anchor) : anchor(anchor) {}
    engine::Transform* ObjectContainer() const override { return anchor; }
    engine::Transform* anchor;
    // Backs the weak handle stored in the model. Killing it makes the handle expire although the
    // cell object still exists.
    engine::LifeToken life;
};

TEST_F(FieldLogicTest, PositionOfACellIsItsAnchorsWorldPositionOrZero) {
    // A separate empty model, so the first lookup meets a cell without a component and answers
    // zero.
    FieldLogicModel board;
    EXPECT_EQ(board.GetPosition(GridPoint(1, 1)), glm::vec3(0.0f));

    auto& parent = engine::GameObject::create("Board");
    parent.transform().setLocalPosition({100.0f, 50.0f, 0.0f});
    auto& anchor = engine::GameObject::create("Anchor", &parent);
    anchor.transform().setLocalPosition({10.0f, 20.0f, 0.0f});
    auto cell = std::make_unique<AnchorCell>(&anchor.transform());
    // The map holds a handle without ownership; the unique_ptr above keeps the cell.
    board.CellComponents[GridPoint(1, 1)] = engine::Handle<Game::Field::IFieldCell>(cell.get(), cell->life.weak());
    // The parent's offset is added to the anchor's local one: 100 + 10 = 110 and 50 + 20 = 70.
    EXPECT_EQ(board.GetPosition(GridPoint(1, 1)), glm::vec3(110.0f, 70.0f, 0.0f));

    cell->life.kill();  // the cell view is gone
    EXPECT_EQ(board.GetPosition(GridPoint(1, 1)), glm::vec3(0.0f));
}

TEST(GridPointSet, KeepsInsertionOrderAndOneEntryPerPoint) {
    Game::Field::GridPointSet cells;
    EXPECT_TRUE(cells.Add(GridPoint(5, 1)));
    EXPECT_TRUE(cells.Add(GridPoint(2, 3)));
    EXPECT_TRUE(cells.Add(GridPoint(4, 0)));
    // A duplicate is reported as false and does not move the point to the end, as the order below
    // shows.
    EXPECT_FALSE(cells.Add(GridPoint(5, 1)));
    EXPECT_EQ(cells.Points(), (std::vector{GridPoint(5, 1), GridPoint(2, 3), GridPoint(4, 0)}));
    EXPECT_TRUE(cells.Remove(GridPoint(2, 3)));
    EXPECT_FALSE(cells.Remove(GridPoint(2, 3)));
    EXPECT_TRUE(cells.Add(GridPoint(2, 3)));
    // (2, 3) was removed and added again, so it now comes last instead of returning to its old
    // place.
    EXPECT_EQ(cells.Points(), (std::vector{GridPoint(5, 1), GridPoint(4, 0), GridPoint(2, 3)}));
    EXPECT_TRUE(cells.Contains(GridPoint(4, 0)));
    // Row and column are not interchangeable: (4, 0) is in the set and (0, 4) is not.
    EXPECT_FALSE(cells.Contains(GridPoint(0, 4)));
}

}  // namespace
