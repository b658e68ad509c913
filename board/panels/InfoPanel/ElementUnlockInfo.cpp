/*
 * Fills the sub-panel that offers to unlock a blocked element for a price. When the selected
 * element has no config, no positive price or no block, setup returns false before Show() is
 * reached.
 */
#include "board/panels/InfoPanel/ElementUnlockInfo.h"

#include <string>

#include "board/panels/InfoPanel/InfoPanelParts.h"
#include "engine/ui/widgets/Label.h"

namespace Blendora::Game::UI::InfoPanel {

ElementUnlockInfo::ElementUnlockInfo(engine::ui::Label* costLabel, engine::GameObject* costTypeIcon,
                                     engine::ui::Button* actionButton)
    : ElementInfo(actionButton), _costLabel(handleOf(costLabel)), _costTypeIcon(handleOf(costTypeIcon)) {}

bool ElementUnlockInfo::OnTrySetup() {
    const auto* config = ConfigOf(SelectedElement());
    if (!config) return false;
    const auto& price = config->CommonSettings.UnlockCostSettings;
    // An amount of 0 counts as not for sale, so even a blocked element priced 0 gets no offer
    // here.
    if (price.Amount <= 0 || !IsBlocked(SelectedElement())) return false;
    Show();
    ShowCurrencyIcon(_costTypeIcon, ConfigsService, price.Currency);
    if (auto* label = _costLabel.lock()) label->setText(std::to_string(price.Amount));
    return true;
}

}  // namespace Blendora::Game::UI::InfoPanel
