/*
 * Passes the button's click on as an event that carries the item itself, so one handler can serve
 * a whole row and still know which item was tapped. The button is listened to from awake() until
 * onDestroy().
 */
#include "board/panels/InventoryPanel/InventoryPanelItemComponent.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/widgets/Button.h"

namespace Blendora::Game::UI::InventoryPanel {

InventoryPanelItemComponent::InventoryPanelItemComponent(engine::ui::Button* button)
    : _button(button ? button->handleAs<engine::ui::Button>() : engine::Handle<engine::ui::Button>()) {}

// Found on first use and cached as a handle. A dead handle leads to a new lookup, which adds the
// component if the object lacks it, so the result is never null.
engine::ui::RectTransform* InventoryPanelItemComponent::RectTransform() {
    if (auto* rect = _rectTransform.lock()) return rect;
    auto& rect = gameObject().getOrAdd<engine::ui::RectTransform>();
    _rectTransform = rect.handleAs<engine::ui::RectTransform>();
    return &rect;
}

void InventoryPanelItemComponent::awake() {
    if (auto* button = _button.lock()) _buttonListener = button->onClick().addListener([this] { _clickEvent.raise(this); });
}

void InventoryPanelItemComponent::onDestroy() {
    if (auto* button = _button.lock(); button && _buttonListener) button->onClick().removeListener(_buttonListener);
    _buttonListener = 0;
}

}  // namespace Blendora::Game::UI::InventoryPanel
