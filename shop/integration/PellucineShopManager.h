#pragma once
// The shop of the main scene: builds the shop service (the account's backend through the
// provider, on-device rewards through the receiver) and hands it to the shop screen with the
// game's id. The first manager alive is in charge; a second one destroys its own object.
#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "shop/core/IShopService.h"

namespace Drevikon::Shop::UI {
class ShopViewController;
}

namespace Drevikon::Shop::Integration {

class PellucineShopManager final : public engine::Component {
public:
    static constexpr std::int32_t GameId = 6;

    static PellucineShopManager* Instance() { return _instance.lock(); }
    const std::shared_ptr<Core::IShopService>& ShopService() const { return _shopService; }
    void InitializeShop();

    // Scene reference; none: the first screen among the manager's descendants.
    engine::Handle<UI::ShopViewController> shopViewController;

protected:
    void awake() override;

private:
    static engine::Handle<PellucineShopManager> _instance;
    std::shared_ptr<Core::IShopService> _shopService;
};

}  // namespace Drevikon::Shop::Integration
