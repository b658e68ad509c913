/*
 * Shows the price of the next cell and passes on the buy button's click as an event. It neither
 * checks nor takes the payment; that is left to whoever listens, here the inventory presenter.
 */
#include "board/windows/Inventory/InventoryWindowPaidCellComponent.h"

#include "board/windows/CurrencyIcon.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Label.h"

namespace Blendora::Game::Windows::Inventory {

// Each part may be null; its handle is then empty and the methods below pass over it.
InventoryWindowPaidCellComponent::InventoryWindowPaidCellComponent(engine::ui::Button* buyButton,
                                                                   engine::ui::Label* priceLabel,
                                                                   engine::GameObject* priceIcon)
    : _buyButton(buyButton ? buyButton->handleAs<engine::ui::Button>() : engine::Handle<engine::ui::Button>()),
      _priceLabel(priceLabel ? priceLabel->handleAs<engine::ui::Label>() : engine::Handle<engine::ui::Label>()),
      _priceIcon(priceIcon ? priceIcon->handle() : engine::Handle<engine::GameObject>()) {}

void InventoryWindowPaidCellComponent::awake() {
    if (auto* button = _buyButton.lock()) _buyListener = button->onClick().addListener([this] { _buyCellEvent.raise(); });
}

// The listener captures this cell, so it is removed while the button still exists.
void InventoryWindowPaidCellComponent::onDestroy() {
    if (auto* button = _buyButton.lock(); button && _buyListener) button->onClick().removeListener(_buyListener);
    _buyListener = 0;
}

// Runs again after a purchase while a next price exists, so it replaces the earlier text and icon.
void InventoryWindowPaidCellComponent::Setup(const std::string& price, const std::optional<std::string>& priceIcon) {
    if (auto* label = _priceLabel.lock()) label->setText(price);
    if (auto* icon = _priceIcon.lock()) CurrencyIcon::Show(*icon, priceIcon);
}

}  // namespace Blendora::Game::Windows::Inventory
