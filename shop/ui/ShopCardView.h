#pragma once
// One listing on the shop screen: title, description, badge, picture, a sold-out cover and one
// or two price buttons. Binding again replaces every click listener, so a card bound twice
// still buys once per click.
#include <functional>
#include <optional>
#include <string>

#include "engine/render/Texture.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/tasks/Task.h"
#include "engine/ui/Event.h"
#include "shop/core/ShopRecords.h"

namespace engine::ui {
class Button;
class Image;
class Label;
}  // namespace engine::ui

namespace Drevikon::Shop::UI {

class ShopCardView final : public engine::Component {
public:
    using BuyCallback = std::function<void(const Core::ShopListingDTO& listing, const std::string& currency)>;

    void Bind(const Core::ShopListingDTO* listing, BuyCallback onBuyCallback, std::optional<engine::Sprite> itemIconOverride);
    void SetupBuyButtons(bool isSoldOut);
    void ConfigureButton(engine::ui::Button* button, engine::ui::Label* label, engine::ui::Image* currencyIcon,
                         const Core::PriceOptionDTO& price);
    std::optional<engine::Sprite> GetCurrencySprite(Core::ShopCurrency currency) const;
    const std::optional<Core::ShopListingDTO>& Listing() const { return _listing; }

    // 1,500; 15K; 12.3K; 1M.
    static std::string FormatNumber(std::int64_t val);
    // Squeezes the object and lets it spring back to the unit scale.
    static engine::Task<> PlayPunchAnimation(engine::Handle<engine::GameObject> target);

    // Scene references.
    engine::Handle<engine::ui::Label> titleText, descriptionText, badgeText, primaryPriceText, secondaryPriceText, soldOutText;
    engine::Handle<engine::GameObject> badgeContainer, soldOutOverlay;
    engine::Handle<engine::ui::Image> iconImage, primaryCurrencyIcon, secondaryCurrencyIcon;
    engine::Handle<engine::ui::Button> primaryBuyButton, secondaryBuyButton;
    std::optional<engine::Sprite> goldIconSprite, vTarnelIconSprite, tarnelIconSprite;
    engine::ui::Event<> onBuyClickedEvent;

private:
    // Do not save: set by Bind.
    std::optional<Core::ShopListingDTO> _listing;
    BuyCallback _onBuyCallback;
};

}  // namespace Drevikon::Shop::UI
