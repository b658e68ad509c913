#pragma once
// The vTARNEL panel: the player's HardCurrency balance as a plain number.
#include "board/hud/CurrencyPanelBase.h"

namespace Blendora::Game::HUD {

class HardCurrencyComponent final : public CurrencyPanelBase {
public:
    explicit HardCurrencyComponent(engine::ui::Label* valueLabel = nullptr) : CurrencyPanelBase(valueLabel) {}

    Enums::HudPanelType Type() const override { return Enums::HudPanelType::HardCurrency; }

protected:
    Services::ProtectedBindableInt& Balance(Services::UserServiceModel& model) const override;
};

}  // namespace Blendora::Game::HUD
