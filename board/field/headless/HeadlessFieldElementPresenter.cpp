/*
 * Carries board calls into two places: the model, which holds the state the rules read, and the
 * view object, which takes the name, parent, position and lock. The view is looked up afresh in
 * each call and may be gone; state kept in the model is still written then. The view's reset event
 * brings the animation state back to Idle through a subscription that must end before this
 * presenter does.
 */
#include "board/field/headless/HeadlessFieldElementPresenter.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Blendora::Game::Field::Headless {

using Core::FieldElements::FieldElementState;

engine::Transform* HeadlessFieldElementPresenter::Transform() {
    HeadlessFieldElementView* view = View();
    return view ? &view->transform() : nullptr;
}

// An element without info leaves the model's cell and lock as they were, and the view then shows
// that older lock. Resetting the view comes last and sets the state to Idle through the handler
// added in OnInitialize.
void HeadlessFieldElementPresenter::Update(const Core::FieldElements::FieldElementPtr& fieldElement) {
    _fieldElement = fieldElement;
    const auto& info = fieldElement ? fieldElement->InfoParameters() : nullptr;
    if (info) {
        Model().SetPoint(info->LogicPosition());
        Model().SetIsLocked(info->IsBlocked());
    }
    HeadlessFieldElementView* view = View();
    if (!view) return;
    if (info) {
        auto point = info->LogicPosition();
        view->gameObject().setName("[" + std::to_string(point.X()) + ", " + std::to_string(point.Y()) + "] " +
                                   info->Name());
    }
    view->Lock(Model().IsLocked());
    view->ResetState();
}

void HeadlessFieldElementPresenter::Activate(bool isActive) {
    Model().SetSelected(false);
    if (HeadlessFieldElementView* view = View()) view->gameObject().setActive(isActive);
}

void HeadlessFieldElementPresenter::StartDrag() {
    if (HeadlessFieldElementView* view = View()) view->SetDragged(true);
}

void HeadlessFieldElementPresenter::EndDrag() {
    if (HeadlessFieldElementView* view = View()) view->SetDragged(false);
}

void HeadlessFieldElementPresenter::SetParent(engine::Transform* parent, bool resetPosition) {
    HeadlessFieldElementView* view = View();
    if (!view) return;
    engine::GameObject& object = view->gameObject();
    object.setParent(parent ? &parent->gameObject() : nullptr, false);
    glm::vec3 local = object.transform().localPosition();
    // Without a reset, x and y are kept and z drops to 0: (3, 5, −2) becomes (3, 5, 0).
    object.transform().setLocalPosition(resetPosition ? glm::vec3(0.0f) : glm::vec3(local.x, local.y, 0.0f));
    object.transform().setLocalScale(glm::vec3(1.0f));
}

void HeadlessFieldElementPresenter::SetLock(bool block) {
    Model().SetIsLocked(block);
    if (HeadlessFieldElementView* view = View()) view->Lock(block);
}

void HeadlessFieldElementPresenter::Remove() {
    Model().SetSelected(false);
    // Unsubscribes while the view can still be reached; when the destruction disposes this
    // presenter, the second call finds token 0 and returns.
    StopListeningToView();
    if (HeadlessFieldElementView* view = View()) view->gameObject().destroy();
}

void HeadlessFieldElementPresenter::ResetPosition() {
    HeadlessFieldElementView* view = View();
    if (!view) return;
    glm::vec3 local = view->transform().localPosition();
    // Depth is kept here, unlike in SetParent: (3, 5, −2) becomes (0, 0, −2).
    view->transform().setLocalPosition(glm::vec3(0.0f, 0.0f, local.z));
}

void HeadlessFieldElementPresenter::OnInitialize(HeadlessFieldElementView* view) {
    _resetToken = view->ResetStateEvent.add([this] { _state = FieldElementState::Idle; });
}

void HeadlessFieldElementPresenter::OnDispose() { StopListeningToView(); }

void HeadlessFieldElementPresenter::StopListeningToView() {
    if (_resetToken == 0) return;
    if (HeadlessFieldElementView* view = View()) view->ResetStateEvent.remove(_resetToken);
    _resetToken = 0;
}

}  // namespace Blendora::Game::Field::Headless
