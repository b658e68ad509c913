/*
 * Turns the clicks of two template buttons into events that carry this item, so one handler can
 * serve all items. awake adds the button listeners and onDestroy removes them; both go through
 * handles because a button may be absent or already gone.
 */
#include "board/windows/Inventory/InventoryWindowItemComponent.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/widgets/Button.h"

namespace Blendora::Game::Windows::Inventory {

namespace {
// A null button gives an empty handle, whose lock fails later instead of here.
engine::Handle<engine::ui::Button> handleOf(engine::ui::Button* button) {
    return button ? button->handleAs<engine::ui::Button>() : engine::Handle<engine::ui::Button>();
}
}  // namespace

InventoryWindowItemComponent::InventoryWindowItemComponent(engine::ui::Button* itemButton,
                                                           engine::ui::Button* infoButton,
                                                           engine::GameObject* iconContainer)
    : _itemButton(handleOf(itemButton)),
      _infoButton(handleOf(infoButton)),
      _iconContainer(iconContainer ? iconContainer->handle() : engine::Handle<engine::GameObject>()) {}

void InventoryWindowItemComponent::awake() {
    if (auto* button = _itemButton.lock())
        _itemListener = button->onClick().addListener([this] { _itemClickEvent.raise(this); });
    if (auto* button = _infoButton.lock())
        _infoListener = button->onClick().addListener([this] { _infoClickEvent.raise(this); });
}

// The listeners capture this item, so they must not outlive it on a button that is still alive.
void InventoryWindowItemComponent::onDestroy() {
    if (auto* button = _itemButton.lock(); button && _itemListener) button->onClick().removeListener(_itemListener);
    if (auto* button = _infoButton.lock(); button && _infoListener) button->onClick().removeListener(_infoListener);
    _itemListener = _infoListener = 0;
}

// A null icon, as for a kind without a template, leaves the container as it is.
void InventoryWindowItemComponent::SetIcon(engine::ui::RectTransform* icon) {
    if (!icon) return;
    icon->gameObject().setParent(_iconContainer.lock(), false);
    icon->transform().setLocalScale(glm::vec3(1.0f));
}

}  // namespace Blendora::Game::Windows::Inventory
