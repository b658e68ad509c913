#include "board/factories/headless/HeadlessFieldPresenter.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "board/factories/headless/HeadlessFieldCell.h"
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
#include "board/view/FieldPresenter.h"
#include "core/di/DiContainer.h"
#include "core/services/IGameFieldService.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/tasks/Tasks.h"
#include "engine/text/Rounding.h"

namespace Blendora::Game::Field::Headless {

using Core::FieldElements::FieldElementPtr;
using Core::FieldElements::GridPoint;
using Core::Saves::GameSaveType;
using SimpleDI::DiContainer;

namespace {

std::string CellName(GridPoint point) {
    return "FieldCell [" + std::to_string(point.X()) + ", " + std::to_string(point.Y()) + "]";
}

GridPoint PositionOf(const FieldElementPtr& element) {
    return element && element->InfoParameters() ? element->InfoParameters()->LogicPosition() : GridPoint::Default;
}

}  // namespace

HeadlessFieldPresenter::HeadlessFieldPresenter()
    : _fieldLogicModel(DiContainer::Get<FieldLogicModel>()),
      _fieldFactory(DiContainer::Get<Factories::Field::IFieldFactory>()),
      _visualFactory(DiContainer::Get<Factories::FieldElement::IFieldElementVisualFactory>()),
      _messageBus(DiContainer::Get<Core::Messages::IMessageBus>()),
      _saveService(DiContainer::Get<Core::Services::IGameSaveService>()) {}

std::int32_t HeadlessFieldPresenter::LockPrice(std::int32_t row, std::int32_t column) {
    return Field::FieldPresenter::LockPrice(row, column);  // the one rule, shared with the board screen
}

bool HeadlessFieldPresenter::InOpenBlock(GridPoint point) {
    return point.X() >= 2 && point.X() <= 6 && point.Y() >= 2 && point.Y() <= 4;
}

void HeadlessFieldPresenter::Initialize() {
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

    for (std::int32_t row = 2; row <= 6; ++row)
        for (std::int32_t column = 2; column <= 4; ++column) _fieldLogicModel->UnlockedCells.Add(GridPoint(row, column));
    RelocateStrandedElements();
    BuildCells();
}

void HeadlessFieldPresenter::OnDispose() { _subscriptions.Clear(); }

void HeadlessFieldPresenter::RelocateStrandedElements() {
    std::vector<GridPoint> stranded;
    for (const auto& [point, element] : _fieldLogicModel->FieldElements)
        if (!_fieldLogicModel->UnlockedCells.Contains(point)) stranded.push_back(point);

    bool moved = false;
    for (const auto& point : stranded) {
        auto element = _fieldLogicModel->FieldElements[point];
        _fieldLogicModel->FieldElements.erase(point);
        std::optional<GridPoint> freeCell;
        if (DiContainer::Has<Core::Services::IGameFieldService>())
            if (auto* fieldService = DiContainer::Get<Core::Services::IGameFieldService>())
                freeCell = fieldService->GetFreeCell();
        if (freeCell) {
            if (element && element->InfoParameters()) element->InfoParameters()->SetLogicPosition(*freeCell);
            _fieldLogicModel->FieldElements[*freeCell] = element;
            engine::Log::warning("[FieldPresenter] Reubicado elemento varado en celda bloqueada " + point.ToString() +
                                 " hacia celda libre " + freeCell->ToString() + ".");
            moved = true;
        } else {
            _fieldLogicModel->FieldElements[point] = element;
            engine::Log::error("[FieldPresenter] No se encontro celda libre para reubicar elemento varado en " +
                               point.ToString() + ".");
        }
    }
    if (moved && _saveService) engine::Tasks::run(_saveService->Save(GameSaveType::Field));
}

void HeadlessFieldPresenter::BuildCells() {
    HeadlessFieldView* view = View();
    if (!view) return;
    engine::GameObject& container = view->CellsContainer();
    for (std::int32_t row = 0; row < _fieldLogicModel->FieldHeight; ++row)
        for (std::int32_t column = 0; column < _fieldLogicModel->FieldWidth; ++column) {
            const GridPoint point(row, column);
            HeadlessFieldCell* cell = nullptr;
            if (auto* existing = container.find(CellName(point))) cell = existing->get<HeadlessFieldCell>();
            if (cell) {
                cell->Initialize(point);
            } else if (_fieldFactory) {
                cell = dynamic_cast<HeadlessFieldCell*>(_fieldFactory->CreateFieldCell(&container, point));
            }
            if (!cell) continue;
            cell->gameObject().setName(CellName(point));
            _fieldLogicModel->CellComponents[point] = cell->handleAs<HeadlessFieldCell>();

            if (InOpenBlock(point) || _fieldLogicModel->UnlockedCells.Contains(point)) {
                _fieldLogicModel->UnlockedCells.Add(point);
                cell->SetLocked(false, 0);
            } else {
                cell->SetLocked(true, LockPrice(row, column));
            }
            auto it = _fieldLogicModel->FieldElements.find(point);
            if (it != _fieldLogicModel->FieldElements.end() && it->second) cell->AttachObject(MakeView(it->second), true);
        }
}

std::shared_ptr<Core::FieldElements::IFieldElementPresenter> HeadlessFieldPresenter::MakeView(
    const FieldElementPtr& element) const {
    return _visualFactory ? _visualFactory->CreateFieldElement(element) : nullptr;
}

HeadlessFieldCell* HeadlessFieldPresenter::CellAt(GridPoint point) const {
    if (!_fieldLogicModel) return nullptr;
    auto it = _fieldLogicModel->CellComponents.find(point);
    if (it == _fieldLogicModel->CellComponents.end()) return nullptr;
    return dynamic_cast<HeadlessFieldCell*>(it->second.lock());
}

template <class F>
void HeadlessFieldPresenter::ForEachCell(F&& visit) const {
    for (const auto& [point, handle] : _fieldLogicModel->CellComponents)
        if (auto* cell = dynamic_cast<HeadlessFieldCell*>(handle.lock())) visit(*cell);
}

void HeadlessFieldPresenter::OnSelectedElement(const Messages::SelectedElementMessage& message) {
    ForEachCell([&](HeadlessFieldCell& cell) { cell.ToggleSelector(cell.Point() == message.Point); });
}

void HeadlessFieldPresenter::OnResetSelection(const Messages::ResetSelectionMessage&) {
    ForEachCell([](HeadlessFieldCell& cell) { cell.ToggleSelector(false); });
}

void HeadlessFieldPresenter::OnMergeElements(const Messages::MergeElementsMessage& message) {
    auto* cell = CellAt(PositionOf(message.NewElement));
    if (!cell) return;
    cell->DetachObject();
    auto view = MakeView(message.NewElement);
    if (!view) return;
    cell->AttachObject(view, true);
    view->Select(true);
}

void HeadlessFieldPresenter::OnSplitElement(const Messages::SplitElementMessage& message) {
    _messageBus->Fire(Messages::ResetHintsMessage{});
    if (auto* first = CellAt(PositionOf(message.SplitElement1))) {
        if (auto old = first->FieldElementPresenter()) old->Remove();
        first->DetachObject();
        if (auto view = MakeView(message.SplitElement1)) first->AttachObject(view, true);
    }
    // The second half would fly from the split cell; here it lands on its own cell at once.
    if (auto* second = CellAt(PositionOf(message.SplitElement2)))
        if (auto view = MakeView(message.SplitElement2)) second->AttachObject(view, true);
}

void HeadlessFieldPresenter::OnUnlockElement(const Messages::UnlockElementMessage& message) {
    if (auto* cell = CellAt(PositionOf(message.Element)))
        if (auto view = cell->FieldElementPresenter()) view->SetLock(false);
}

void HeadlessFieldPresenter::OnResetPosition(const Messages::ResetPositionMessage& message) {
    if (auto* cell = CellAt(message.From))
        if (auto view = cell->FieldElementPresenter()) {
            view->ResetPosition();
            view->Select(true);
        }
}

void HeadlessFieldPresenter::OnSwapElements(const Messages::SwapElementsMessage& message) {
    auto* from = CellAt(message.From);
    auto* to = CellAt(message.To);
    if (!from || !to) return;
    auto dragged = from->FieldElementPresenter();
    auto other = to->FieldElementPresenter();
    from->DetachObject();
    to->DetachObject();
    from->AttachObject(other, true);
    to->AttachObject(dragged, true);
    if (other) other->Select(false);
    if (dragged) dragged->Select(true);
}

void HeadlessFieldPresenter::OnCreateElement(const Messages::CreateElementMessage& message) {
    // The board state refuses a creation on a taken cell; such an element gets no view.
    auto it = _fieldLogicModel->FieldElements.find(message.ToPoint);
    if (it == _fieldLogicModel->FieldElements.end() || it->second != message.NewElement) return;
    auto* cell = CellAt(message.ToPoint);
    if (!cell) return;
    // The view would fly in from FromPosition; here it lands on its cell at once.
    if (auto view = MakeView(message.NewElement)) cell->AttachObject(view, true);
}

void HeadlessFieldPresenter::OnRemoveElement(const Messages::RemoveElementMessage& message) {
    auto* cell = CellAt(message.RemoveAtPoint);
    if (!cell) return;
    cell->ToggleSelector(false);
    if (auto view = cell->FieldElementPresenter()) view->Remove();
    cell->DetachObject();
}

}  // namespace Blendora::Game::Field::Headless
