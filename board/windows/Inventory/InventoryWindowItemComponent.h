#pragma once
// One stored element in the inventory window: tapping it takes the element out, its info
// button explains the kind. Both events carry the item.
#include <memory>

#include "core/utils/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace engine::ui {
class Button;
class RectTransform;
}  // namespace engine::ui
namespace engine {
class GameObject;
}

namespace Blendora::Game::Windows::Inventory {

class InventoryWindowItemComponent final : public engine::Component {
public:
    using ItemEvent = Core::Utils::Event<InventoryWindowItemComponent*>;

    InventoryWindowItemComponent(engine::ui::Button* itemButton, engine::ui::Button* infoButton,
                                 engine::GameObject* iconContainer);

    ItemEvent& ItemClickEvent() { return _itemClickEvent; }
    ItemEvent& InfoClickEvent() { return _infoClickEvent; }
    // Parents the element's icon under the icon container with scale 1.
    void SetIcon(engine::ui::RectTransform* icon);

    engine::ui::Button* ItemButton() const { return _itemButton.lock(); }
    engine::ui::Button* InfoButton() const { return _infoButton.lock(); }
    engine::GameObject* IconContainer() const { return _iconContainer.lock(); }

protected:
    void awake() override;
    void onDestroy() override;

private:
    // Template data:
    engine::Handle<engine::ui::Button> _itemButton;
    engine::Handle<engine::ui::Button> _infoButton;
    engine::Handle<engine::GameObject> _iconContainer;
    // Not saved:
    ItemEvent _itemClickEvent;
    ItemEvent _infoClickEvent;
    int _itemListener = 0;
    int _infoListener = 0;
};

}  // namespace Blendora::Game::Windows::Inventory
