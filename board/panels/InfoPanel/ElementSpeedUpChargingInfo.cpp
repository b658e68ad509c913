/*
 * Checks step by step that the element is an unblocked, open generator with nothing left to drop
 * and a positive refill price, and only then shows the price, so a refusal leaves the labels
 * untouched.
 */
#include "board/panels/InfoPanel/ElementSpeedUpChargingInfo.h"

#include <string>

#include "board/panels/InfoPanel/InfoPanelParts.h"
#include "engine/ui/widgets/Label.h"

namespace Blendora::Game::UI::InfoPanel {

ElementSpeedUpChargingInfo::ElementSpeedUpChargingInfo(engine::ui::Label* costLabel, engine::GameObject* costTypeIcon,
                                                       engine::ui::Button* actionButton)
    : ElementInfo(actionButton), _costLabel(handleOf(costLabel)), _costTypeIcon(handleOf(costTypeIcon)) {}

bool ElementSpeedUpChargingInfo::OnTrySetup() {
    const auto& element = SelectedElement();
    const auto* config = ConfigOf(element);
    if (!config || !IsGenerator(element) || IsBlocked(element)) return false;
    const auto& charge = element->GeneratorParameters();
    // A generator with 3 drops left is refused here and one with 0 goes on; a generator without
    // charge data has nothing to refill.
    if (!charge || charge->AvailableToDrop() != 0) return false;
    // A generator that is not open yet cannot be refilled.
    if (element->GeneratorOpenParameters()) return false;
    const auto& price = config->GeneratorSettings.SkipChargeCostSettings;
    if (price.Amount <= 0) return false;
    Show();
    ShowCurrencyIcon(_costTypeIcon, ConfigsService, price.Currency);
    if (auto* label = _costLabel.lock()) label->setText(std::to_string(price.Amount));
    return true;
}

}  // namespace Blendora::Game::UI::InfoPanel
