#pragma once
// The shop's client: loads a game's catalogue through the backend provider, buys a listing
// with a chosen currency, rerolls the player's rotating offers, keeps the last catalogue and
// patches it after each purchase and reroll, and tells its listeners. A "game_asset" reward is
// handed to the reward receiver (when there is one) before the purchase is announced.
//
// Main loop only. IsLoading covers catalogue loads only; a load that finds one running starts
// another, and the last to finish sets the catalogue.
#include <memory>

#include "shop/core/IShopBackendProvider.h"
#include "shop/core/IShopRewardReceiver.h"
#include "shop/core/IShopService.h"

namespace Drevikon::Shop::Core {

class ShopService final : public IShopService {
public:
    static constexpr const char* UnknownPurchaseError = "Error desconocido en la compra";
    static constexpr const char* InvalidListingError = "ID de oferta invalido";

    // A missing provider is a programming fault (std::invalid_argument naming "backendProvider").
    ShopService(std::shared_ptr<IShopBackendProvider> backendProvider, std::shared_ptr<IShopRewardReceiver> rewardReceiver);

    CatalogPtr CurrentCatalog() const override { return _currentCatalog; }
    bool IsLoading() const override { return _isLoading; }
    engine::ui::Event<const CatalogPtr&>& OnCatalogUpdated() override { return _onCatalogUpdated; }
    engine::ui::Event<const ShopPurchaseResultDTO&>& OnPurchaseCompleted() override { return _onPurchaseCompleted; }
    engine::ui::Event<const std::string&>& OnPurchaseFailed() override { return _onPurchaseFailed; }
    engine::ui::Event<const ShopRerollResultDTO&>& OnRerollCompleted() override { return _onRerollCompleted; }

    engine::Task<CatalogPtr> LoadCatalogAsync(std::int32_t gameId, bool forceRefresh) override;
    engine::Task<ShopPurchaseResultDTO> PurchaseListingAsync(std::string listingId, std::string currency,
                                                             std::int32_t gameId) override;
    engine::Task<ShopRerollResultDTO> RerollRotatingShopAsync(std::int32_t gameId) override;
    std::vector<ShopListingDTO> GetListingsForCategory(ShopCategory category) const override;

    // The reply readers.
    static ShopCatalogResponse ParseCatalogResponse(std::string_view json);
    static ShopPurchaseResultDTO ParsePurchaseResult(std::string_view json);
    static ShopRerollResultDTO ParseRerollResult(std::string_view json);

private:
    void ApplyPurchase(const ShopPurchaseResultDTO& result, const std::string& listingId);
    void ApplyReroll(const ShopRerollResultDTO& result);

    // From the owner:
    std::shared_ptr<IShopBackendProvider> _backendProvider;
    std::shared_ptr<IShopRewardReceiver> _rewardReceiver;
    // Own state (not saved; the backend holds the shop):
    CatalogPtr _currentCatalog;
    bool _isLoading = false;
    engine::ui::Event<const CatalogPtr&> _onCatalogUpdated;
    engine::ui::Event<const ShopPurchaseResultDTO&> _onPurchaseCompleted;
    engine::ui::Event<const std::string&> _onPurchaseFailed;
    engine::ui::Event<const ShopRerollResultDTO&> _onRerollCompleted;
};

}  // namespace Drevikon::Shop::Core
