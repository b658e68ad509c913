#pragma once
// Offers the price of refilling a generator that has no charge left.
#include "board/panels/InfoPanel/ElementInfo.h"

namespace engine::ui {
class Label;
}

namespace Blendora::Game::UI::InfoPanel {

class ElementSpeedUpChargingInfo final : public ElementInfo {
public:
    ElementSpeedUpChargingInfo(engine::ui::Label* costLabel, engine::GameObject* costTypeIcon, engine::ui::Button* actionButton);
    Enums::ElementActionType ActionType() const override { return Enums::ElementActionType::SkipCharging; }
    engine::ui::Label* CostLabel() const { return _costLabel.lock(); }

protected:
    bool OnTrySetup() override;

private:
    // Template data (the action button is the base's):
    engine::Handle<engine::ui::Label> _costLabel;
    engine::Handle<engine::GameObject> _costTypeIcon;
};

}  // namespace Blendora::Game::UI::InfoPanel
