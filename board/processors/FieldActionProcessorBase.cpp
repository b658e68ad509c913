/*
 * Common ground for processors of field actions: the services they share, gestures that do nothing
 * unless overridden, and lookups by grid point. The lookups read two separate maps of the field
 * model, one of elements and one of cell components, so a point may be found in one and not in the
 * other.
 */
#include "board/processors/FieldActionProcessorBase.h"

#include "board/field/IFieldCell.h"
#include "core/di/DiContainer.h"
#include "engine/tasks/Tasks.h"

namespace Blendora::Game::Field::Actions {

using SimpleDI::DiContainer;

FieldActionProcessorBase::FieldActionProcessorBase()
    : _messageBus(DiContainer::Get<Core::Messages::IMessageBus>()),
      _saveService(DiContainer::Get<Core::Services::IGameSaveService>()),
      _fieldLogicModel(DiContainer::Get<Field::FieldLogicModel>()) {}

// Empty rather than pure, so a derived processor overrides only the gesture it handles.
void FieldActionProcessorBase::ProcessClick(IFieldCell*) {}

void FieldActionProcessorBase::ProcessEndDrag(Core::FieldElements::GridPoint, engine::GameObject*) {}

// Starts the save as a task and returns nothing, so the caller does not learn how it went.
void FieldActionProcessorBase::RequestSave(Core::Saves::GameSaveType saveType) const {
    if (_saveService) engine::Tasks::run(_saveService->Save(saveType));
}

Core::FieldElements::FieldElementPtr FieldActionProcessorBase::ElementAt(Core::FieldElements::GridPoint point) const {
    if (!_fieldLogicModel) return nullptr;
    auto it = _fieldLogicModel->FieldElements.find(point);
    return it == _fieldLogicModel->FieldElements.end() ? nullptr : it->second;
}

// Null for an unknown point, a cell that is gone or a cell without a presenter. The raw pointer
// gives no ownership, so ask again rather than store it.
Core::FieldElements::IFieldElementPresenter* FieldActionProcessorBase::PresenterAt(
    Core::FieldElements::GridPoint point) const {
    if (!_fieldLogicModel) return nullptr;
    auto it = _fieldLogicModel->CellComponents.find(point);
    if (it == _fieldLogicModel->CellComponents.end()) return nullptr;
    auto* cell = it->second.lock();
    return cell ? cell->FieldElementPresenter().get() : nullptr;
}

}  // namespace Blendora::Game::Field::Actions
