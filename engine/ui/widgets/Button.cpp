/*
 * Invokes the click listeners on a left click or a press() call, while active and interactable.
 */
#include "engine/ui/widgets/Button.h"

#include "engine/ui/events/PointerEventData.h"

namespace engine::ui {

void Button::press() {
    if (!isActiveAndEnabled() || !isInteractable()) return;
    _onClick.invoke();
}

void Button::onPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    press();
}

}  // namespace engine::ui
