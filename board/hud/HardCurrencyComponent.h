#pragma once
// The vTARNEL panel: the player's HardCurrency balance as a plain number.
#include "board/hud/HudPanelBase.h"
#include "core/utils/Event.h"
#include "engine/scene/Handle.h"

namespace engine::ui {
class Label;
}

namespace Blendora::Game::HUD {

class HardCurrencyComponent final : public HudPanelBase {
public:
    explicit HardCurrencyComponent(engine::ui::Label* valueLabel = nullptr);

    Enums::HudPanelType Type() const override { return Enums::HudPanelType::HardCurrency; }
    engine::ui::Label* ValueLabel() const { return _valueLabel.lock(); }

protected:
    void OnApplyModel(Services::UserServiceModel& model) override;
    void onDestroy() override;

private:
    // Template data:
    engine::Handle<engine::ui::Label> _valueLabel;
    // Not saved:
    Core::Utils::EventToken _token = 0;
};

}  // namespace Blendora::Game::HUD
