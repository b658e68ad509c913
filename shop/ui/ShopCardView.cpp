/*
 * Draws one shop listing on a card and turns a tap on a price button into a purchase request. Bind
 * stores a copy of the listing and the callback, fills the texts and goes on to SetupBuyButtons,
 * which hands the first one or two prices to ConfigureButton. Each listener keeps its own currency
 * text but reads the listing from the card at the time of the tap. Scene parts are reached through
 * handles, and a part that is gone is skipped.
 */
#include "shop/ui/ShopCardView.h"

#include <exception>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/tasks/Awaiters.h"
#include "engine/tasks/Tasks.h"
#include "engine/text/AsciiTrim.h"
#include "engine/text/NumberFormat.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Label.h"
#include "shop/core/ShopReplyScanner.h"

namespace Drevikon::Shop::UI {

using Core::ShopCurrency;

namespace {

void setText(const engine::Handle<engine::ui::Label>& label, const std::string& text) {
    if (auto* l = label.lock()) l->setText(text);
}

std::string_view trimmed(std::string_view s) { return engine::trimmedAscii(s); }

}  // namespace

// Below 10,000 the number is written in full, from there in thousands and from a million in
// millions, with at most one decimal: 9,999 stays as it is, 45,600 becomes 45.6K and 2,500,000
// becomes 2.5M.
std::string ShopCardView::FormatNumber(std::int64_t val) {
    if (val >= 1'000'000) return engine::formatNumber(static_cast<float>(val) / 1'000'000.0f, "0.#") + "M";
    if (val < 10'000) return engine::formatNumber(val, "N0");
    return engine::formatNumber(static_cast<float>(val) / 1'000.0f, "0.#") + "K";
}

// The scale is 0.9 for 0.08 seconds, 1.05 for 0.06 seconds, then 1. The handle is locked again
// after each delay, because the object may be destroyed in between.
engine::Task<> ShopCardView::PlayPunchAnimation(engine::Handle<engine::GameObject> target) {
    try {
        if (auto* t = target.lock()) t->transform().setLocalScale({0.9f, 0.9f, 1.0f});
        else co_return;
        co_await engine::delay(0.08f);
        if (auto* t = target.lock()) t->transform().setLocalScale({1.05f, 1.05f, 1.0f});
        co_await engine::delay(0.06f);
        if (auto* t = target.lock()) t->transform().setLocalScale({1.0f, 1.0f, 1.0f});
    } catch (const std::exception& e) {
        engine::Log::warning(std::string("[ShopCardView] Punch animation ended: ") + e.what());
    }
}

void ShopCardView::Bind(const Core::ShopListingDTO* listing, BuyCallback onBuyCallback,
                        std::optional<engine::Sprite> itemIconOverride) {
    _onBuyCallback = std::move(onBuyCallback);
    if (!listing) {
        // With no listing the card keeps its last look, but a tap no longer reaches the callback,
        // which needs _listing.
        _listing.reset();
        return;
    }
    _listing = *listing;
    setText(titleText, listing->title);
    setText(descriptionText, listing->description);
    const std::string_view badge = trimmed(listing->badge_text);
    // The text "null", in whatever case and with blanks around it, counts as no badge.
    const bool hasBadge = !listing->badge_text.empty() && Core::ShopReplyScanner::LowerInvariant(badge) != "null";
    if (auto* b = badgeContainer.lock()) b->setActive(hasBadge);
    if (hasBadge) setText(badgeText, listing->badge_text);
    if (auto* icon = iconImage.lock()) {
        icon->setPreserveAspect(true);
        // Without an override the icon keeps the sprite it has.
        if (itemIconOverride) {
            icon->setSprite(itemIconOverride);
            icon->setEnabled(true);
        }
    }
    if (auto* cover = soldOutOverlay.lock()) cover->setActive(listing->is_sold_out);
    if (listing->is_sold_out) setText(soldOutText, "SOLD OUT");
    SetupBuyButtons(listing->is_sold_out);
}

void ShopCardView::SetupBuyButtons(bool isSoldOut) {
    auto* primary = primaryBuyButton.lock();
    if (!primary) return;
    auto* secondary = secondaryBuyButton.lock();
    // ConfigureButton only adds a listener, so the old ones must go first, or a tap would also run
    // those of earlier binds.
    primary->onClick().removeAllListeners();
    if (secondary) secondary->onClick().removeAllListeners();
    // The conditional yields a temporary copy of the list, whose life the reference extends to the
    // end of the method.
    const auto& prices = _listing ? _listing->prices : std::vector<Core::PriceOptionDTO>{};
    if (!isSoldOut && !prices.empty()) {
        primary->setInteractable(true);
        ConfigureButton(primary, primaryPriceText.lock(), primaryCurrencyIcon.lock(), prices[0]);
        if (prices.size() >= 2 && secondary) {
            secondary->gameObject().setActive(true);
            secondary->setInteractable(true);
            ConfigureButton(secondary, secondaryPriceText.lock(), secondaryCurrencyIcon.lock(), prices[1]);
            // Returning here keeps the second button visible; with a single price, or none to
            // sell, control runs on to the line that hides it.
            return;
        }
    } else {
        primary->setInteractable(false);
        setText(primaryPriceText, "---");
    }
    if (secondary) secondary->gameObject().setActive(false);
}

std::optional<engine::Sprite> ShopCardView::GetCurrencySprite(ShopCurrency currency) const {
    switch (currency) {
        case ShopCurrency::Gold: return goldIconSprite;
        case ShopCurrency::VirtualTarnel: return vTarnelIconSprite;
        case ShopCurrency::Tarnel: return tarnelIconSprite;
        case ShopCurrency::Free: break;
    }
    return std::nullopt;
}

void ShopCardView::ConfigureButton(engine::ui::Button* button, engine::ui::Label* label, engine::ui::Image* currencyIcon,
                                   const Core::PriceOptionDTO& price) {
    if (!button) return;
    const ShopCurrency currency = price.CurrencyType();
    if (currency != ShopCurrency::Free) {
        if (label) label->setText(FormatNumber(price.amount));
        if (currencyIcon) {
            currencyIcon->gameObject().setActive(true);
            currencyIcon->setSprite(GetCurrencySprite(currency));
        }
    } else {
        if (label) label->setText("FREE");
        if (currencyIcon) currencyIcon->gameObject().setActive(false);
    }
    // The listener holds handles and not this, so a tap after the card is gone does nothing. The
    // currency text is copied because price refers to a list that ends with SetupBuyButtons.
    auto self = handleAs<ShopCardView>();
    auto target = button->gameObject().handle();
    const std::string currencyText = price.currency;
    button->onClick().addListener([self, target, currencyText] {
        auto* card = self.lock();
        if (!card) return;
        engine::Tasks::run(PlayPunchAnimation(target), self);
        card->onBuyClickedEvent.invoke();
        if (card->_onBuyCallback && card->_listing) {
            // The callback may redraw the screen and destroy this card: it is called with copies.
            const auto callback = card->_onBuyCallback;
            const Core::ShopListingDTO listing = *card->_listing;
            callback(listing, currencyText);
        }
    });
}

}  // namespace Drevikon::Shop::UI
