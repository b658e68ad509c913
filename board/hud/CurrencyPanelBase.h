#pragma once
// Base of the two currency panels: the balance a panel names, shown as a plain number in its
// label and kept current while the profile changes.
#include "board/hud/HudPanelBase.h"
#include "core/utils/Event.h"
#include "engine/scene/Handle.h"

namespace engine::ui {
class Label;
}
namespace Blendora::Game::Services {
class ProtectedBindableInt;
}

namespace Blendora::Game::HUD {

class CurrencyPanelBase : public HudPanelBase {
public:
    engine::ui::Label* ValueLabel() const { return _valueLabel.lock(); }

protected:
    explicit CurrencyPanelBase(engine::ui::Label* valueLabel);

    // The balance this panel shows.
    virtual Services::ProtectedBindableInt& Balance(Services::UserServiceModel& model) const = 0;

    void OnApplyModel(Services::UserServiceModel& model) override;
    void onDestroy() override;

private:
    // Template data:
    engine::Handle<engine::ui::Label> _valueLabel;
    // Not saved:
    Core::Utils::EventToken _token = 0;
};

}  // namespace Blendora::Game::HUD
