#pragma once
// The modal that speeds up a Morble's running labour or dungeon shift with energy drinks: the
// Morble, a live countdown, and one row per drink tier with the stock held and a "USAR" button.
// When the shift is over (a drink finished it, or its time ran out while the modal is open, or
// it was already over when the modal was asked for) the modal closes and the inspector claims,
// showing the loot window: it never stands open empty. Its texts are Spanish.
#include <array>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "roster/model/MorbleModel.h"
#include "roster/services/MorbleConsumables.h"

namespace engine::ui {
class Button;
class Label;
}  // namespace engine::ui

namespace Drevikon::Vozerud::UI {

class MorblePaperDollInspectorWindow;

class MorbleEnergyDrinkSelectorModal final : public engine::Component {
public:
    static MorbleEnergyDrinkSelectorModal* Instance();

    void Open(const Model::MorbleModelPtr& morble, MorblePaperDollInspectorWindow* parent);
    void Close();
    bool IsShown() const;
    void OnDrinkClicked(Services::MorbleEnergyDrinkTier tier);

    struct DrinkRowUI {
        Services::MorbleEnergyDrinkTier tier{};
        engine::Handle<engine::ui::Label> countBadgeText;
        engine::Handle<engine::ui::Button> useButton;
    };
    const std::array<DrinkRowUI, 4>& Rows() const { return _rows; }
    engine::ui::Label* CountdownText() const { return _countdownText.lock(); }

protected:
    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    void EnsureModalUI();
    void RefreshRows();
    // False when the shift is over (the claim was handed on and the modal closed).
    bool UpdateCountdown();
    void HandleShiftCompleted();

    engine::Handle<engine::ui::Label> _morbleNameText, _countdownText;
    std::array<DrinkRowUI, 4> _rows;
    Model::MorbleModelPtr _currentMorble;
    engine::Handle<MorblePaperDollInspectorWindow> _parentWindow;
    bool _isBuilt = false;
    bool _isInstance = false;
};

}  // namespace Drevikon::Vozerud::UI
