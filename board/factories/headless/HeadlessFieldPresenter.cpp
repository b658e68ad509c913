/*
 * Builds the cells of the board once, then answers board messages by attaching, replacing or
 * removing element views. The element map itself is changed elsewhere, before these handlers run,
 * so they read the new state and touch only the views. Selection, unlocking, snap-back, swap and
 * removal go to the shared rules; merge, split and creation are handled here because they make new
 * views. Initialize must find both the model and the bus, or nothing is subscribed or built.
 */
#include "board/factories/headless/HeadlessFieldPresenter.h"

#include "board/factories/headless/HeadlessFieldCell.h"
#include "board/field/FieldPresenterRules.h"
#include "board/messages/CreateElementMessage.h"
#include "board/messages/MergeElementsMessage.h"
#include "board/messages/RemoveElementMessage.h"
#include "board/messages/ResetHintsMessage.h"
#include "board/messages/ResetPositionMessage.h"
#include "board/messages/ResetSelectionMessage.h"
#include "board/messages/SelectedElementMessage.h"
#include "board/messages/SplitElementMessage.h"
#include "board/messages/SwapElementsMessage.h"
#include "board/messages/UnlockElementMessage.h"
#include "core/di/DiContainer.h"
#include "engine/scene/GameObject.h"

namespace Blendora::Game::Field::Headless {

using Core::FieldElements::FieldElementPtr;
using Core::FieldElements::GridPoint;
using SimpleDI::DiContainer;

using Rules = FieldPresenterRules;

// The two factories and the save service may be null: each is checked where it is used. The model
// and the bus are checked once, in Initialize.
HeadlessFieldPresenter::HeadlessFieldPresenter()
    : _fieldLogicModel(DiContainer::Get<FieldLogicModel>()),
      _fieldFactory(DiContainer::Get<Factories::Field::IFieldFactory>()),
      _visualFactory(DiContainer::Get<Factories::FieldElement::IFieldElementVisualFactory>()),
      _messageBus(DiContainer::Get<Core::Messages::IMessageBus>()),
      _saveService(DiContainer::Get<Core::Services::IGameSaveService>()) {}

std::int32_t HeadlessFieldPresenter::LockPrice(std::int32_t row, std::int32_t column) {
    return Rules::LockPrice(row, column);
}

bool HeadlessFieldPresenter::InOpenBlock(GridPoint point) { return Rules::InOpenBlock(point); }

void HeadlessFieldPresenter::Initialize() {
    // The message handlers use the model and the bus without checking them; this return keeps them
    // unsubscribed when either is null.
    if (!_fieldLogicModel || !_messageBus) return;
    _subscriptions += _messageBus->AddListener(this, &HeadlessFieldPresenter::OnSelectedElement);
    _subscriptions += _messageBus->AddListener(this, &HeadlessFieldPresenter::OnResetSelection);
    _subscriptions += _messageBus->AddListener(this, &HeadlessFieldPresenter::OnMergeElements);
    _subscriptions += _messageBus->AddListener(this, &HeadlessFieldPresenter::OnSplitElement);
    _subscriptions += _messageBus->AddListener(this, &HeadlessFieldPresenter::OnUnlockElement);
    _subscriptions += _messageBus->AddListener(this, &HeadlessFieldPresenter::OnResetPosition);
    _subscriptions += _messageBus->AddListener(this, &HeadlessFieldPresenter::OnSwapElements);
    _subscriptions += _messageBus->AddListener(this, &HeadlessFieldPresenter::OnCreateElement);
    _subscriptions += _messageBus->AddListener(this, &HeadlessFieldPresenter::OnRemoveElement);

    // The order matters: the block is opened first so elements on it don't count as stranded, and
    // stranded elements move before the build so each view is made on its element's final cell.
    Rules::OpenBlock(*_fieldLogicModel);
    Rules::RelocateStrandedElements(*_fieldLogicModel, _saveService);
    BuildCells();
}

void HeadlessFieldPresenter::OnDispose() { _subscriptions.Clear(); }

// Walks the board row by row and reuses a cell already standing under the container with the
// expected name, otherwise asks the factory for one. For point (2, 3) the name is "FieldCell [2,
// 3]".
void HeadlessFieldPresenter::BuildCells() {
    HeadlessFieldView* view = View();
    if (!view) return;
    engine::GameObject& container = view->CellsContainer();
    for (std::int32_t row = 0; row < _fieldLogicModel->FieldHeight; ++row)
        for (std::int32_t column = 0; column < _fieldLogicModel->FieldWidth; ++column) {
            const GridPoint point(row, column);
            HeadlessFieldCell* cell = nullptr;
            if (auto* existing = container.find(Rules::CellName(point))) cell = existing->get<HeadlessFieldCell>();
            if (cell) {
                cell->Initialize(point);
            } else if (_fieldFactory) {
                // The factory returns a general cell; one of another kind gives null here, and its
                // point is skipped without an entry in CellComponents.
                cell = dynamic_cast<HeadlessFieldCell*>(_fieldFactory->CreateFieldCell(&container, point));
            }
            if (!cell) continue;
            // The name is the key by which the search above finds this cell, so it has to come
            // from the same CellName rule.
            cell->gameObject().setName(Rules::CellName(point));
            // The model gets a handle rather than ownership; readers must lock it and expect null
            // once the cell is gone.
            _fieldLogicModel->CellComponents[point] = cell->handleAs<HeadlessFieldCell>();

            Rules::ApplyLock(*_fieldLogicModel, *cell, point);
            auto it = _fieldLogicModel->FieldElements.find(point);
            // Entries with a null element get no view. If no view can be made, attaching null
            // merely switches the highlight off.
            if (it != _fieldLogicModel->FieldElements.end() && it->second) cell->AttachObject(MakeView(it->second), true);
        }
}

// Null when there is no visual factory, so the message handlers test the result before they attach
// it.
std::shared_ptr<Core::FieldElements::IFieldElementPresenter> HeadlessFieldPresenter::MakeView(
    const FieldElementPtr& element) const {
    return _visualFactory ? _visualFactory->CreateFieldElement(element) : nullptr;
}

HeadlessFieldCell* HeadlessFieldPresenter::CellAt(GridPoint point) const {
    return Rules::CellAt<HeadlessFieldCell>(_fieldLogicModel, point);
}

void HeadlessFieldPresenter::OnSelectedElement(const Messages::SelectedElementMessage& message) {
    Rules::Select<HeadlessFieldCell>(*_fieldLogicModel, message.Point);
}

void HeadlessFieldPresenter::OnResetSelection(const Messages::ResetSelectionMessage&) {
    Rules::ResetSelection<HeadlessFieldCell>(*_fieldLogicModel);
}

void HeadlessFieldPresenter::OnMergeElements(const Messages::MergeElementsMessage& message) {
    // The new element already carries its cell's point. A null element yields GridPoint::Default,
    // and the handler stops if no cell is found there.
    auto* cell = CellAt(Rules::PositionOf(message.NewElement));
    if (!cell) return;
    // Only the cell's reference is dropped here; the old view is not told to remove itself, unlike
    // in a split. If no new view can be made, the cell stays without one.
    cell->DetachObject();
    auto view = MakeView(message.NewElement);
    if (!view) return;
    cell->AttachObject(view, true);
    // Selected last, once the view has its parent and its point.
    view->Select(true);
}

void HeadlessFieldPresenter::OnSplitElement(const Messages::SplitElementMessage& message) {
    _messageBus->Fire(Messages::ResetHintsMessage{});
    if (auto* first = CellAt(Rules::PositionOf(message.SplitElement1))) {
        // Detaching alone would leave the split element's view standing in the scene, so it is
        // removed first and then forgotten.
        if (auto old = first->FieldElementPresenter()) old->Remove();
        first->DetachObject();
        if (auto view = MakeView(message.SplitElement1)) first->AttachObject(view, true);
    }
    // The second half would fly from the split cell; here it lands on its own cell at once.
    if (auto* second = CellAt(Rules::PositionOf(message.SplitElement2)))
        if (auto view = MakeView(message.SplitElement2)) second->AttachObject(view, true);
}

void HeadlessFieldPresenter::OnUnlockElement(const Messages::UnlockElementMessage& message) {
    Rules::Unlock<HeadlessFieldCell>(*_fieldLogicModel, Rules::PositionOf(message.Element));
}

// The cell at From listens to the same message on its own and lights its highlight; this handler
// leaves the rest to the shared rule.
void HeadlessFieldPresenter::OnResetPosition(const Messages::ResetPositionMessage& message) {
    Rules::ResetPosition<HeadlessFieldCell>(*_fieldLogicModel, message.From);
}

void HeadlessFieldPresenter::OnSwapElements(const Messages::SwapElementsMessage& message) {
    Rules::Swap<HeadlessFieldCell>(*_fieldLogicModel, message.From, message.To);
}

void HeadlessFieldPresenter::OnCreateElement(const Messages::CreateElementMessage& message) {
    // A creation refused because the cell was taken leaves another element in the map. The message
    // still arrives here, and without this check the cell would show a view of an element that
    // isn't on the board.
    if (!Rules::CreationStands(*_fieldLogicModel, message.ToPoint, message.NewElement)) return;
    auto* cell = CellAt(message.ToPoint);
    if (!cell) return;
    // The view would fly in from FromPosition; here it lands on its cell at once.
    if (auto view = MakeView(message.NewElement)) cell->AttachObject(view, true);
}

void HeadlessFieldPresenter::OnRemoveElement(const Messages::RemoveElementMessage& message) {
    Rules::Remove<HeadlessFieldCell>(*_fieldLogicModel, message.RemoveAtPoint);
}

}  // namespace Blendora::Game::Field::Headless
