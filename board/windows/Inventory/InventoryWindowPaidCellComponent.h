#pragma once
// The inventory cell for sale: its price and currency, and the buy button.
#include <optional>
#include <string>

#include "core/utils/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace engine::ui {
class Button;
class Label;
}  // namespace engine::ui
namespace engine {
class GameObject;
}

namespace Blendora::Game::Windows::Inventory {

class InventoryWindowPaidCellComponent final : public engine::Component {
public:
    InventoryWindowPaidCellComponent(engine::ui::Button* buyButton, engine::ui::Label* priceLabel,
                                     engine::GameObject* priceIcon);

    Core::Utils::Event<>& BuyCellEvent() { return _buyCellEvent; }
    // The price text and the currency icon's resource path.
    void Setup(const std::string& price, const std::optional<std::string>& priceIcon);

    engine::ui::Button* BuyButton() const { return _buyButton.lock(); }
    engine::ui::Label* PriceLabel() const { return _priceLabel.lock(); }

protected:
    void awake() override;
    void onDestroy() override;

private:
    // Template data:
    engine::Handle<engine::ui::Button> _buyButton;
    engine::Handle<engine::ui::Label> _priceLabel;
    engine::Handle<engine::GameObject> _priceIcon;
    // Not saved:
    Core::Utils::Event<> _buyCellEvent;
    int _buyListener = 0;
};

}  // namespace Blendora::Game::Windows::Inventory
