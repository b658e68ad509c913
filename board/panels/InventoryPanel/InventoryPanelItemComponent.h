#pragma once
// One stored element in the board's inventory strip; a tap raises ClickEvent with the item.
#include "core/utils/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace engine::ui {
class Button;
class RectTransform;
}  // namespace engine::ui

namespace Blendora::Game::UI::InventoryPanel {

class InventoryPanelItemComponent final : public engine::Component {
public:
    explicit InventoryPanelItemComponent(engine::ui::Button* button);

    Core::Utils::Event<InventoryPanelItemComponent*>& ClickEvent() { return _clickEvent; }
    engine::ui::RectTransform* RectTransform();
    engine::ui::Button* Button() const { return _button.lock(); }

protected:
    void awake() override;
    void onDestroy() override;

private:
    // Template data:
    engine::Handle<engine::ui::Button> _button;
    // Not saved:
    engine::Handle<engine::ui::RectTransform> _rectTransform;
    Core::Utils::Event<InventoryPanelItemComponent*> _clickEvent;
    int _buttonListener = 0;
};

}  // namespace Blendora::Game::UI::InventoryPanel
