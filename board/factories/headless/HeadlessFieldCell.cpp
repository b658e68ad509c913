/*
 * Plays one board cell without pointer input: a script's tap or drag becomes the messages that the
 * board rules listen to. Initialize must run first, since it sets the point and takes the bus that
 * Tap and DragTo need. The attached view is shared with whoever else holds it, and its model is
 * deselected when the highlight goes off.
 */
#include "board/factories/headless/HeadlessFieldCell.h"

#include "board/messages/ActivateHintsMessage.h"
#include "board/messages/ClickElementMessage.h"
#include "board/messages/EndDragElementMessage.h"
#include "board/messages/ResetHintsMessage.h"
#include "board/messages/ResetPositionMessage.h"
#include "core/di/DiContainer.h"
#include "core/services/IFieldElementModel.h"
#include "engine/scene/GameObject.h"

namespace Blendora::Game::Field::Headless {

using SimpleDI::DiContainer;

void HeadlessFieldCell::Initialize(Core::FieldElements::GridPoint point) {
    _gridPoint = point;
    // The board build calls this again on cells it finds already standing; without the clear, such
    // a cell would hear each snap-back twice.
    _subscriptions.Clear();
    _messageBus = DiContainer::Get<Core::Messages::IMessageBus>();
    if (_messageBus) _subscriptions += _messageBus->AddListener(this, &HeadlessFieldCell::OnResetPosition);
}

void HeadlessFieldCell::onDestroy() { _subscriptions.Clear(); }

// Falls back to the cell's own transform when there is no anchor child, so callers always get a
// parent for the view.
engine::Transform* HeadlessFieldCell::ObjectContainer() const {
    auto* anchor = gameObject().find(ObjectContainerName);
    return anchor ? &anchor->transform() : &gameObject().transform();
}

void HeadlessFieldCell::SetLocked(bool isLocked, std::int32_t cost) {
    _isLockedCell = isLocked;
    _unlockCost = cost;
}

void HeadlessFieldCell::AttachObject(std::shared_ptr<Core::FieldElements::IFieldElementPresenter> presenter,
                                     bool resetPosition) {
    // A null presenter doesn't detach the current view; it stays stored and only its model is
    // deselected. DetachObject is what empties the cell.
    if (!presenter) {
        ToggleSelector(false);
        return;
    }
    _fieldElementPresenter = std::move(presenter);
    _fieldElementPresenter->SetParent(ObjectContainer(), resetPosition);
    _fieldElementPresenter->SetPoint(_gridPoint);
}

void HeadlessFieldCell::DetachObject() { _fieldElementPresenter.reset(); }

void HeadlessFieldCell::ToggleSelector(bool activate) {
    _selectorLit = activate;
    if (activate) {
        if (_messageBus) _messageBus->Fire(Messages::ResetHintsMessage{});
    } else if (_fieldElementPresenter) {
        if (auto* model = _fieldElementPresenter->GetModel()) model->SetSelected(false);
    }
}

void HeadlessFieldCell::Tap() {
    if (_isLockedCell || !_fieldElementPresenter || _fieldElementPresenter->IsBusy() || !_messageBus) return;
    Messages::ClickElementMessage click;
    click.Cell = handleAs<HeadlessFieldCell>();
    _messageBus->Fire(click);
}

void HeadlessFieldCell::DragTo(engine::GameObject* target) {
    if (_isLockedCell || !_fieldElementPresenter || !_fieldElementPresenter->IsAvailable() || !_messageBus) return;
    // This copy keeps the view alive to the end of the drag, even if a handler of the messages
    // below detaches it from the cell.
    auto presenter = _fieldElementPresenter;
    presenter->Select(true);
    presenter->StartDrag();
    Messages::ActivateHintsMessage pause;
    pause.Active = false;
    _messageBus->Fire(pause);
    // Also marks the model unselected, so the highlight and selection are off before the drag's
    // end is announced.
    ToggleSelector(false);

    presenter->EndDrag();
    Messages::EndDragElementMessage end;
    end.FromPoint = _gridPoint;
    if (target) end.ToGameObject = target->handle();
    _messageBus->Fire(end);
    // Hints resume only after the handlers of the drag's end have been called, so the pause spans
    // the whole drag.
    Messages::ActivateHintsMessage resume;
    resume.Active = true;
    _messageBus->Fire(resume);
}

void HeadlessFieldCell::OnResetPosition(const Messages::ResetPositionMessage& message) {
    if (message.From == _gridPoint) ToggleSelector(true);
}

}  // namespace Blendora::Game::Field::Headless
