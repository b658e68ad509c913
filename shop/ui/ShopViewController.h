#pragma once
// The shop screen shown by the Shop tab: five category tabs, the three balances, the cards of
// the current tab, the reroll bar on the Rotating tab, a loading cover, an empty-state cover
// and a toast line, over the shop service the game hands to Initialize. Every scene reference
// may be missing; the step that needs it is then skipped.
//
// While a purchase or a reroll is on its way, further buy and reroll clicks are ignored, so a
// second tap never buys twice; clicks are ignored too while the catalogue loads.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/tasks/Task.h"
#include "engine/ui/Color.h"
#include "shop/core/IShopService.h"
#include "shop/core/ShopIconCatalog.h"

namespace engine::ui {
class Button;
class Label;
}  // namespace engine::ui

namespace Drevikon::Shop::UI {

class ShopCardView;
class ShopRerollBarView;

class ShopViewController final : public engine::Component {
public:
    static constexpr float ToastSeconds = 2.5f;

    // A missing service is a programming fault (std::invalid_argument naming "shopService").
    void Initialize(std::shared_ptr<Core::IShopService> shopService, std::int32_t gameId);
    void SwitchTab(Core::ShopCategory category);

    Core::ShopCategory CurrentCategory() const { return _currentCategory; }
    const std::vector<engine::Handle<ShopCardView>>& SpawnedCards() const { return _spawnedCards; }
    bool ActionInFlight() const { return _actionInFlight; }

    // Scene references.
    engine::Handle<engine::ui::Button> tabRotatingButton, tabGoldButton, tabVTarnelButton, tabTarnelButton, tabSpecialButton;
    engine::ui::Color activeTabColor{1.0f, 0.85f, 0.2f, 1.0f};
    engine::ui::Color inactiveTabColor{0.65f, 0.7f, 0.8f, 1.0f};
    std::optional<engine::Sprite> activeTabSprite, inactiveTabSprite;
    engine::Handle<engine::ui::Label> goldBalanceText, vTarnelBalanceText, tarnelBalanceText;
    engine::Handle<engine::GameObject> cardsContainer;
    std::string cardTemplate;  // the card's template path
    std::shared_ptr<Core::ShopIconCatalog> iconCatalog;
    engine::Handle<ShopRerollBarView> rerollBarView;
    engine::Handle<engine::GameObject> loadingOverlay, emptyStateOverlay;
    engine::Handle<engine::ui::Label> toastNotificationText;
    std::int32_t targetGameId = 6;
    // The player's wallet where the shop answers itself (the sandbox, a built-in catalogue):
    // when it gives balances, they are shown in place of the reply's, followed each frame.
    std::function<std::optional<Core::WalletBalancesDTO>()> localWallet;

protected:
    void onEnable() override;
    void update() override;
    void onDestroy() override;

private:
    engine::Task<> RefreshViewAsync();
    engine::Task<> RunPurchase(std::string listingId, std::string currency);
    engine::Task<> RunReroll();
    engine::Task<> HideToastLater();
    void OnBuy(const Core::ShopListingDTO& listing, const std::string& currency);
    void OnReroll();
    void SetLoading(bool loading);
    void UpdateTabVisuals();
    void UpdateTabVisibility();
    void UpdateBalances(const std::optional<Core::WalletBalancesDTO>& wallet);
    void RenderCurrentCategory();
    void ClearCards();
    void ShowToast(const std::string& message);
    void HighlightTab(engine::ui::Button* button, bool active) const;

    // Do not save: the service and what the screen shows now.
    std::shared_ptr<Core::IShopService> _shopService;
    Core::ShopCategory _currentCategory = Core::ShopCategory::Rotating;
    std::vector<engine::Handle<ShopCardView>> _spawnedCards;
    bool _actionInFlight = false;
    std::optional<Core::WalletBalancesDTO> _shownWallet;
    int _catalogListener = 0, _purchaseListener = 0, _failureListener = 0, _rerollListener = 0;
};

}  // namespace Drevikon::Shop::UI
