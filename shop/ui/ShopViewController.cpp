/*
 * Drives the shop screen over an asynchronous shop service: it loads the catalogue, draws the
 * current tab from what the service holds, and sends purchases and rerolls. Results come back
 * through four service listeners rather than through the tasks that sent the requests, and those
 * listeners show toasts, refresh balances and redraw the cards. The current category is the shared
 * state: set it first, then update the tab looks and render, since both read it. Callbacks hold a
 * handle to the view, not a raw pointer, and do nothing once the view is gone. Initialize must run
 * before anything can load or be bought.
 */
#include "shop/ui/ShopViewController.h"

#include <stdexcept>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/tasks/Awaiters.h"
#include "engine/tasks/Tasks.h"
#include "engine/text/NumberFormat.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Label.h"
#include "shop/ui/ShopCardView.h"
#include "shop/ui/ShopRerollBarView.h"

namespace Drevikon::Shop::UI {

using Core::ShopCategory;

namespace {

// What shows and hides with the toast: its plate when it has one, else the label itself.
engine::GameObject& toastObject(engine::ui::Label& label) {
    // The parent is toggled only when it is named exactly "Toast"; renaming that object makes the
    // label alone show and hide, leaving the plate as it was.
    engine::GameObject* parent = label.gameObject().parent();
    return parent && parent->name() == "Toast" ? *parent : label.gameObject();
}

}  // namespace

// Call once per view: each call adds listeners, while the id fields remember only the latest
// registration for onDestroy to remove.
void ShopViewController::Initialize(std::shared_ptr<Core::IShopService> shopService, std::int32_t gameId) {
    if (!shopService) throw std::invalid_argument("shopService");
    _shopService = std::move(shopService);
    targetGameId = gameId;
    const std::pair<engine::Handle<engine::ui::Button>*, ShopCategory> tabs[] = {
        {&tabRotatingButton, ShopCategory::Rotating}, {&tabGoldButton, ShopCategory::Gold},
        {&tabVTarnelButton, ShopCategory::VirtualTarnel}, {&tabTarnelButton, ShopCategory::Tarnel},
        {&tabSpecialButton, ShopCategory::Special}};
    auto self = handleAs<ShopViewController>();
    // Each handler captures its own copy of the category, because the loop variable is gone by the
    // time a click comes.
    for (const auto& [button, category] : tabs)
        if (auto* b = button->lock())
            b->onClick().addListener([self, category = category] {
                if (auto* view = self.lock()) {
                    view->_currentCategory = category;
                    view->UpdateTabVisuals();
                    view->RenderCurrentCategory();
                }
            });
    _catalogListener = _shopService->OnCatalogUpdated().addListener([self](const Core::CatalogPtr& catalog) {
        auto* view = self.lock();
        if (!view || !catalog) return;
        view->UpdateBalances(catalog->wallet);
        view->UpdateTabVisibility();
        view->RenderCurrentCategory();
    });
    _purchaseListener = _shopService->OnPurchaseCompleted().addListener([self](const Core::ShopPurchaseResultDTO& result) {
        auto* view = self.lock();
        if (!view) return;
        view->ShowToast("Purchase successful!");
        // A result without a wallet leaves the balances as shown; the redraw below happens either
        // way.
        if (result.new_wallet) view->UpdateBalances(result.new_wallet);
        view->RenderCurrentCategory();
    });
    _failureListener = _shopService->OnPurchaseFailed().addListener([self](const std::string& message) {
        if (auto* view = self.lock()) view->ShowToast("Error: " + message);
    });
    _rerollListener = _shopService->OnRerollCompleted().addListener([self](const Core::ShopRerollResultDTO&) {
        auto* view = self.lock();
        if (!view) return;
        view->ShowToast("Rotating bazaar refreshed!");
        view->RenderCurrentCategory();
    });
    // The tabs are coloured before the load starts, so the selected one is already marked while
    // the catalogue is awaited.
    UpdateTabVisuals();
    engine::Tasks::run(RefreshViewAsync(), self);
}

// Makes the same change as a tab click. Nothing is fetched: the cards are drawn from the listings
// the service already has.
void ShopViewController::SwitchTab(ShopCategory category) {
    _currentCategory = category;
    UpdateTabVisuals();
    RenderCurrentCategory();
}

// Reloads the catalogue each time the view is enabled. Before Initialize there is no service, so
// this does nothing and Initialize starts the first load itself.
void ShopViewController::onEnable() {
    if (_shopService) engine::Tasks::run(RefreshViewAsync(), handleAs<ShopViewController>());
}

// The service is shared and may outlive the view, so the listeners are taken off here. Without a
// service none were added.
void ShopViewController::onDestroy() {
    if (!_shopService) return;
    _shopService->OnCatalogUpdated().removeListener(_catalogListener);
    _shopService->OnPurchaseCompleted().removeListener(_purchaseListener);
    _shopService->OnPurchaseFailed().removeListener(_failureListener);
    _shopService->OnRerollCompleted().removeListener(_rerollListener);
}

engine::Task<> ShopViewController::RefreshViewAsync() {
    SetLoading(true);
    // The local copy keeps the service alive across the await, whatever happens to the view's own
    // pointer.
    const auto service = _shopService;
    const Core::CatalogPtr catalog = co_await service->LoadCatalogAsync(targetGameId, false);
    // Not simply false: if the view is re-enabled while a purchase is on its way, the cover must
    // stay until that purchase ends.
    SetLoading(_actionInFlight);
    // With no catalogue the earlier cards and balances stay on screen.
    if (!catalog) co_return;
    UpdateBalances(catalog->wallet);
    UpdateTabVisibility();
    // Comes after the tab visibility step, which may have moved the current category from Special
    // to Rotating.
    RenderCurrentCategory();
}

void ShopViewController::OnBuy(const Core::ShopListingDTO& listing, const std::string& currency) {
    if (!_shopService || _shopService->IsLoading() || _actionInFlight) return;
    engine::Tasks::run(RunPurchase(listing.id, currency), handleAs<ShopViewController>());
}

// Takes its strings by value because the task outlives the click: the purchase listener redraws
// the tab and destroys the card that the listing came from.
engine::Task<> ShopViewController::RunPurchase(std::string listingId, std::string currency) {
    // Raised before the await so that OnBuy and OnReroll both turn clicks away until the reply;
    // one flag covers both actions.
    _actionInFlight = true;
    SetLoading(true);
    const auto service = _shopService;
    co_await service->PurchaseListingAsync(std::move(listingId), std::move(currency), targetGameId);
    _actionInFlight = false;
    SetLoading(false);
}

void ShopViewController::OnReroll() {
    if (!_shopService || _shopService->IsLoading() || _actionInFlight) return;
    engine::Tasks::run(RunReroll(), handleAs<ShopViewController>());
}

engine::Task<> ShopViewController::RunReroll() {
    _actionInFlight = true;
    SetLoading(true);
    const auto service = _shopService;
    co_await service->RerollRotatingShopAsync(targetGameId);
    _actionInFlight = false;
    SetLoading(false);
}

// Shows the cover and disables the reroll bar together; either may be missing without affecting
// the other.
void ShopViewController::SetLoading(bool loading) {
    if (auto* cover = loadingOverlay.lock()) cover->setActive(loading);
    if (auto* bar = rerollBarView.lock()) bar->SetInteractable(!loading);
}

void ShopViewController::HighlightTab(engine::ui::Button* button, bool active) const {
    if (!button) return;
    if (auto* label = button->gameObject().getInChildren<engine::ui::Label>(false))
        label->setColor(active ? activeTabColor : inactiveTabColor);
    // A state without a sprite leaves the picture alone, so set both sprites or neither: with only
    // the active one, a deselected tab would keep it.
    const auto& sprite = active ? activeTabSprite : inactiveTabSprite;
    if (auto* image = button->gameObject().get<engine::ui::Image>(); image && sprite) image->setSprite(sprite);
}

void ShopViewController::UpdateTabVisuals() {
    HighlightTab(tabRotatingButton.lock(), _currentCategory == ShopCategory::Rotating);
    HighlightTab(tabGoldButton.lock(), _currentCategory == ShopCategory::Gold);
    HighlightTab(tabVTarnelButton.lock(), _currentCategory == ShopCategory::VirtualTarnel);
    HighlightTab(tabTarnelButton.lock(), _currentCategory == ShopCategory::Tarnel);
    HighlightTab(tabSpecialButton.lock(), _currentCategory == ShopCategory::Special);
}

// The Special tab exists only while it has offers. If its last offer goes while the player is on
// it, the view falls back to Rotating rather than staying on a hidden tab.
void ShopViewController::UpdateTabVisibility() {
    if (!_shopService) return;
    const bool hasSpecial = !_shopService->GetListingsForCategory(ShopCategory::Special).empty();
    if (auto* special = tabSpecialButton.lock()) special->gameObject().setActive(hasSpecial);
    if (_currentCategory == ShopCategory::Special && !hasSpecial) {
        _currentCategory = ShopCategory::Rotating;
        UpdateTabVisuals();
        RenderCurrentCategory();
    }
}

void ShopViewController::update() {
    // Passing no reply means only the local wallet can change the labels here; if it gives
    // nothing, they stay as they are.
    if (localWallet) UpdateBalances(std::nullopt);
}

// The local wallet wins over the reply: with 500 gold locally and 700 in the reply, 500 is shown.
void ShopViewController::UpdateBalances(const std::optional<Core::WalletBalancesDTO>& replied) {
    std::optional<Core::WalletBalancesDTO> wallet = localWallet ? localWallet() : std::nullopt;
    if (!wallet) wallet = replied;
    if (!wallet) return;
    // This runs every frame when a local wallet is set, so the labels are rewritten only when one
    // of the three amounts differs from those last shown.
    if (_shownWallet && _shownWallet->gold_balance == wallet->gold_balance &&
        _shownWallet->virtual_tarnel_balance == wallet->virtual_tarnel_balance &&
        _shownWallet->tarnel_balance == wallet->tarnel_balance)
        return;
    _shownWallet = wallet;
    if (auto* l = goldBalanceText.lock()) l->setText(engine::formatNumber(wallet->gold_balance, "N0"));
    if (auto* l = vTarnelBalanceText.lock()) l->setText(engine::formatNumber(wallet->virtual_tarnel_balance, "N0"));
    if (auto* l = tarnelBalanceText.lock()) l->setText(engine::formatNumber(wallet->tarnel_balance, "N0"));
}

void ShopViewController::ClearCards() {
    for (const auto& card : _spawnedCards)
        if (auto* c = card.lock()) c->gameObject().destroyImmediate();
    _spawnedCards.clear();
}

void ShopViewController::RenderCurrentCategory() {
    if (!_shopService) return;
    const bool rotating = _currentCategory == ShopCategory::Rotating;
    if (auto* bar = rerollBarView.lock()) {
        bar->gameObject().setActive(rotating);
        const Core::CatalogPtr catalog = _shopService->CurrentCatalog();
        // Without a rotating state the bar still shows on the Rotating tab but keeps its earlier
        // binding.
        if (rotating && catalog && catalog->rotating_state) {
            auto self = handleAs<ShopViewController>();
            bar->Bind(catalog->rotating_state->reroll_count_today, catalog->rotating_state->next_reroll_cost_gold, [self] {
                if (auto* view = self.lock()) view->OnReroll();
            });
        }
    }
    const std::vector<Core::ShopListingDTO> listings = _shopService->GetListingsForCategory(_currentCategory);
    if (auto* empty = emptyStateOverlay.lock()) empty->setActive(listings.empty());
    // Must precede the early return below, or an empty tab would still show the previous tab's
    // cards.
    ClearCards();
    auto* container = cardsContainer.lock();
    if (listings.empty() || cardTemplate.empty() || !container) return;
    auto self = handleAs<ShopViewController>();
    for (const Core::ShopListingDTO& listing : listings) {
        engine::GameObject* object = engine::Templates::instantiate(cardTemplate, container);
        // Every card uses the same template, so one failed instantiation ends the loop.
        if (!object) return;
        auto* card = object->get<ShopCardView>();
        if (!card) continue;
        std::optional<engine::Sprite> icon;
        if (iconCatalog) icon = iconCatalog->GetSprite(listing.icon_key);
        card->Bind(&listing,
                   [self](const Core::ShopListingDTO& bought, const std::string& currency) {
                       if (auto* view = self.lock()) view->OnBuy(bought, currency);
                   },
                   icon);
        _spawnedCards.push_back(card->handleAs<ShopCardView>());
    }
}

void ShopViewController::ShowToast(const std::string& message) {
    engine::Log::info("[ShopViewController] " + message);
    auto* toast = toastNotificationText.lock();
    if (!toast) return;
    toast->setText(message);
    toastObject(*toast).setActive(true);
    engine::Tasks::run(HideToastLater(), handleAs<ShopViewController>());
}

// Waits 2.5 seconds on a copied handle, so after the delay it needs nothing from the view and
// skips a label that has since been destroyed.
engine::Task<> ShopViewController::HideToastLater() {
    const auto toast = toastNotificationText;
    co_await engine::delay(ToastSeconds);
    if (auto* label = toast.lock()) toastObject(*label).setActive(false);
}

}  // namespace Drevikon::Shop::UI
