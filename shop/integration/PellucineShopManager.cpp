/*
 * Wires the shop when the scene object wakes: claims the single instance, finds a screen if none
 * was assigned, builds the service and hands it to the screen.
 */
#include "shop/integration/PellucineShopManager.h"

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "shop/core/ShopService.h"
#include "shop/integration/PellucineShopRewardReceiver.h"
#include "shop/integration/ShopGameLinks.h"
#include "shop/integration/SupabaseShopBackendProvider.h"
#include "shop/ui/ShopViewController.h"

namespace Drevikon::Shop::Integration {

engine::Handle<PellucineShopManager> PellucineShopManager::_instance;

void PellucineShopManager::awake() {
    if (auto* other = _instance.lock(); other && other != this) {
        gameObject().destroy();
        // Leaves before claiming the instance, so a duplicate never builds a second service.
        return;
    }
    _instance = handleAs<PellucineShopManager>();
    if (!shopViewController.lock())
        if (auto* view = gameObject().getInChildren<UI::ShopViewController>(true))
            shopViewController = view->handleAs<UI::ShopViewController>();
    InitializeShop();
}

void PellucineShopManager::InitializeShop() {
    auto provider = std::make_shared<SupabaseShopBackendProvider>();
    _shopService = std::make_shared<Core::ShopService>(provider, std::make_shared<PellucineShopRewardReceiver>());
    auto* view = shopViewController.lock();
    // The service exists by now, so ShopService() works even without a screen.
    if (!view) {
        engine::Log::warning("[PellucineShopManager] ShopViewController no asignado en el Inspector.");
        return;
    }
    // One wallet: where no backend answers, the screen follows the player's own balances.
    view->localWallet = [provider]() -> std::optional<Core::WalletBalancesDTO> {
        // Looked up on each call, so a wallet source linked after start-up is still found.
        const auto& source = ShopGameLinks::Current().playerWallet;
        if (!provider->IsSandboxOrOffline() || !source) return std::nullopt;
        const auto wallet = source();
        if (!wallet) return std::nullopt;
        // Filled by position: gold, virtual tarnel, tarnel.
        return Core::WalletBalancesDTO{wallet->gold, wallet->virtualTarnel, wallet->tarnel};
    };
    // Comes after localWallet is set, so the screen has it from the start of Initialize.
    view->Initialize(_shopService, GameId);
    engine::Log::info("[PellucineShopManager] Tienda Global inicializada para juego ID 6 (Pellucine).");
}

}  // namespace Drevikon::Shop::Integration
