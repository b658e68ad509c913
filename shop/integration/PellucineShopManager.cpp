#include "shop/integration/PellucineShopManager.h"

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "shop/core/ShopService.h"
#include "shop/integration/PellucineShopRewardReceiver.h"
#include "shop/integration/SupabaseShopBackendProvider.h"
#include "shop/ui/ShopViewController.h"

namespace Drevikon::Shop::Integration {

engine::Handle<PellucineShopManager> PellucineShopManager::_instance;

void PellucineShopManager::awake() {
    if (auto* other = _instance.lock(); other && other != this) {
        gameObject().destroy();
        return;
    }
    _instance = handleAs<PellucineShopManager>();
    if (!shopViewController.lock())
        if (auto* view = gameObject().getInChildren<UI::ShopViewController>(true))
            shopViewController = view->handleAs<UI::ShopViewController>();
    InitializeShop();
}

void PellucineShopManager::InitializeShop() {
    _shopService = std::make_shared<Core::ShopService>(std::make_shared<SupabaseShopBackendProvider>(),
                                                       std::make_shared<PellucineShopRewardReceiver>());
    auto* view = shopViewController.lock();
    if (!view) {
        engine::Log::warning("[PellucineShopManager] ShopViewController no asignado en el Inspector.");
        return;
    }
    view->Initialize(_shopService, GameId);
    engine::Log::info("[PellucineShopManager] Tienda Global inicializada para juego ID 6 (Pellucine).");
}

}  // namespace Drevikon::Shop::Integration
