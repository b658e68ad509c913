/*
 * Keeps pressed and hovered flags from pointer events and shows the resulting state as a tint on a
 * target graphic. Each event, setter and enable or disable changes its flags first and then calls
 * updateVisuals, which works the state out anew and writes the tint. The tint is separate from the
 * graphic's own colour, and white leaves that colour as it is.
 */
#include "engine/ui/widgets/Selectable.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/events/PointerEventData.h"

namespace engine::ui {

void Selectable::awake() {
    UIBehaviour::awake();
    updateVisuals();
}

void Selectable::onEnable() {
    UIBehaviour::onEnable();
    updateVisuals();
}

void Selectable::onDisable() {
    // Cleared so that an old press or hover does not show again when the object is re-enabled.
    _pressed = false;
    _hovered = false;
    updateVisuals();
    UIBehaviour::onDisable();
}

Selectable& Selectable::setInteractable(bool value) {
    _interactable = value;
    // The hover flag stays, so turning the control back on under the pointer highlights it at
    // once.
    if (!value) _pressed = false;
    updateVisuals();
    return *this;
}

bool Selectable::isInteractable() const { return _interactable && CanvasGroup::interactableAt(gameObject()); }

Selectable& Selectable::setTargetGraphic(Graphic* graphic) {
    // The old graphic gets white back, or it would keep the last state's tint.
    if (Graphic* old = _target.lock()) old->setTint(Color::white());
    _target = graphic ? graphic->handleAs<Graphic>() : Handle<Graphic>();
    // Set for null too, which then means no graphic at all: updateVisuals stops falling back to
    // the object's own.
    _targetChosen = true;
    updateVisuals();
    return *this;
}

Selectable& Selectable::setTransition(Transition transition) {
    _transition = transition;
    updateVisuals();
    return *this;
}

Selectable& Selectable::setColors(const ColorBlock& colors) {
    _colors = colors;
    updateVisuals();
    return *this;
}

// The order is the priority: disabled hides a press, and a press hides a hover.
Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!isInteractable()) return SelectionState::Disabled;
    if (_pressed) return SelectionState::Pressed;
    if (_hovered) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::updateVisuals() {
    if (!_targetChosen && !_target.alive())
        if (Graphic* own = gameObject().get<Graphic>()) _target = own->handleAs<Graphic>();
    Graphic* g = _target.lock();
    if (!g) return;
    if (_transition == Transition::None) {
        g->setTint(Color::white());
        return;
    }
    Color c = _colors.normal;
    switch (currentSelectionState()) {
        case SelectionState::Normal: c = _colors.normal; break;
        case SelectionState::Highlighted: c = _colors.highlighted; break;
        case SelectionState::Pressed: c = _colors.pressed; break;
        case SelectionState::Disabled: c = _colors.disabled; break;
    }
    float m = _colors.colorMultiplier;
    g->setTint({c.r * m, c.g * m, c.b * m, c.a * m});
}

void Selectable::onPointerDown(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    _pressed = true;
    updateVisuals();
}

void Selectable::onPointerUp(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    _pressed = false;
    updateVisuals();
}

void Selectable::onPointerEnter(PointerEventData&) {
    _hovered = true;
    updateVisuals();
}

void Selectable::onPointerExit(PointerEventData&) {
    _hovered = false;
    updateVisuals();
}

}  // namespace engine::ui
