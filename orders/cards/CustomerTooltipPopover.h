#pragma once
// The customer popover (one per scene): the customer's clean name, "ID: #id" and "Class: …",
// placed 80 px above the tapped card and kept 160 px from the screen's sides and 100 px from
// its top and bottom; it hides itself after 4 s of game time or on its close button.
#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "orders/model/CustomerModel.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Label;
}

namespace Drevikon::Orders::UI {

class CustomerTooltipPopover final : public engine::Component {
public:
    static constexpr float AutoHideDuration = 4.0f;

    static CustomerTooltipPopover* Instance();
    // A popover on a canvas of its own, hidden.
    static CustomerTooltipPopover& Build();

    // Shows the customer at the screen point (y down) of the card.
    void Show(const CustomerModel& customer, glm::vec2 cardScreenPoint);
    void Hide();
    bool IsShown() const;
    // Where the popover's centre goes for a card at p (screen pixels, y down) on a screen.
    static glm::vec2 PlacementFor(glm::vec2 p, glm::vec2 screen);

    engine::ui::Label* FullNameText() const { return _fullName.lock(); }
    engine::ui::Label* MorbleIdText() const { return _morbleId.lock(); }
    engine::ui::Label* ClassText() const { return _class.lock(); }

protected:
    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    // Parts (made by Build):
    engine::Handle<engine::GameObject> _container;
    engine::Handle<engine::ui::Label> _fullName;
    engine::Handle<engine::ui::Label> _morbleId;
    engine::Handle<engine::ui::Label> _class;
    // Own state (not saved):
    float _hideTimer = 0.0f;
};

}  // namespace Drevikon::Orders::UI
