#pragma once
// The shop as its screen sees it: the last catalogue, whether one is loading, the four events
// (listeners run synchronously, in subscription order, before the operation's result is
// delivered) and the four operations. No operation passes a failure on.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/tasks/Task.h"
#include "engine/ui/Event.h"
#include "shop/core/ShopRecords.h"

namespace Drevikon::Shop::Core {

using CatalogPtr = std::shared_ptr<ShopCatalogResponse>;

class IShopService {
public:
    virtual ~IShopService() = default;

    virtual CatalogPtr CurrentCatalog() const = 0;
    virtual bool IsLoading() const = 0;

    // Subscribe with addListener, unsubscribe with removeListener.
    virtual engine::ui::Event<const CatalogPtr&>& OnCatalogUpdated() = 0;
    virtual engine::ui::Event<const ShopPurchaseResultDTO&>& OnPurchaseCompleted() = 0;
    virtual engine::ui::Event<const std::string&>& OnPurchaseFailed() = 0;
    virtual engine::ui::Event<const ShopRerollResultDTO&>& OnRerollCompleted() = 0;

    // None when nothing could be loaded.
    virtual engine::Task<CatalogPtr> LoadCatalogAsync(std::int32_t gameId, bool forceRefresh) = 0;
    virtual engine::Task<ShopPurchaseResultDTO> PurchaseListingAsync(std::string listingId, std::string currency,
                                                                     std::int32_t gameId) = 0;
    virtual engine::Task<ShopRerollResultDTO> RerollRotatingShopAsync(std::int32_t gameId) = 0;
    virtual std::vector<ShopListingDTO> GetListingsForCategory(ShopCategory category) const = 0;
};

}  // namespace Drevikon::Shop::Core
