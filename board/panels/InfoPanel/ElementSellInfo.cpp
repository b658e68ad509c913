/*
 * Offers selling for elements with a positive sell price in their config, and writes that price
 * and its currency icon once the checks pass.
 */
#include "board/panels/InfoPanel/ElementSellInfo.h"

#include <string>

#include "board/panels/InfoPanel/InfoPanelParts.h"
#include "engine/ui/widgets/Label.h"

namespace Blendora::Game::UI::InfoPanel {

ElementSellInfo::ElementSellInfo(engine::ui::Label* costLabel, engine::GameObject* costTypeIcon,
                                 engine::ui::Button* actionButton)
    : ElementInfo(actionButton), _costLabel(handleOf(costLabel)), _costTypeIcon(handleOf(costTypeIcon)) {}

bool ElementSellInfo::OnTrySetup() {
    const auto* config = ConfigOf(SelectedElement());
    if (!config) return false;
    const auto& price = config->CommonSettings.SellCostSettings;
    // Blocked elements and generators get no offer even when priced. An amount of 0 is refused,
    // while 1 passes.
    if (price.Amount <= 0 || IsBlocked(SelectedElement()) || IsGenerator(SelectedElement())) return false;
    Show();
    ShowCurrencyIcon(_costTypeIcon, ConfigsService, price.Currency);
    if (auto* label = _costLabel.lock()) label->setText(std::to_string(price.Amount));
    return true;
}

}  // namespace Blendora::Game::UI::InfoPanel
