#pragma once
// The gold panel: the player's SoftCurrency balance as a plain number.
#include "board/hud/CurrencyPanelBase.h"

namespace Blendora::Game::HUD {

class SoftCurrencyComponent final : public CurrencyPanelBase {
public:
    explicit SoftCurrencyComponent(engine::ui::Label* valueLabel = nullptr) : CurrencyPanelBase(valueLabel) {}

    Enums::HudPanelType Type() const override { return Enums::HudPanelType::SoftCurrency; }

protected:
    Services::ProtectedBindableInt& Balance(Services::UserServiceModel& model) const override;
};

}  // namespace Blendora::Game::HUD
