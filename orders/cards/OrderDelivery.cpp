/*
 * Carries out the two results of a tap on a card. Deliver asks the order service to fulfil the
 * order and, only on success, spawns the reward and compares the player's level before and after.
 * ShowCustomer passes the customer to the popover. Both use the centre of the card on the screen
 * as their point.
 */
#include "orders/cards/OrderDelivery.h"

#include "board/services/user/UserServiceModel.h"
#include "board/windows/UserProgress/UserInfoPresenter.h"
#include "core/di/DiContainer.h"
#include "core/windows/IWindowSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "orders/cards/CustomerTooltipPopover.h"
#include "orders/cards/FloatingOrderRewardUI.h"
#include "orders/service/CustomerOrderService.h"

namespace Drevikon::Orders::UI {

using Blendora::SimpleDI::DiContainer;

namespace {

// Without a user service both readings are 0, so no level window opens.
int playerLevel() {
    auto* user = DiContainer::TryGet<Blendora::Game::Services::UserServiceModel>();
    return user ? user->Level().Value() : 0;
}

glm::vec2 screenCentreOf(engine::GameObject& card) {
    auto* rect = card.get<engine::ui::RectTransform>();
    if (!rect) return {};
    const engine::RectF r = rect->screenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
}

}  // namespace

bool OrderDelivery::Deliver(const CustomerOrderPtr& order, engine::GameObject& card) {
    auto* service = CustomerOrderService::Instance();
    if (!order || !service) return false;
    // Has to be read before the order is fulfilled, as the pay itself can raise the level.
    const int levelBefore = playerLevel();
    if (!service->TryFulfillOrder(order)) return false;
    // Over the cards' own layout, not in it.
    engine::GameObject* host = card.parent() ? card.parent()->parent() : nullptr;
    // With no grandparent the host is null, and Spawn makes a canvas of its own.
    FloatingOrderRewardUI::Spawn(screenCentreOf(card), host, order->RewardGold, order->RewardExp);
    if (playerLevel() > levelBefore)
        if (auto* windows = DiContainer::TryGet<Blendora::Core::WindowSystem::IWindowSystem>())
            windows->OpenWindow<Blendora::Game::Windows::UserProgress::UserInfoPresenter>(false, true);
    return true;
}

// An order without a customer, or a scene without a popover, makes the tap do nothing.
void OrderDelivery::ShowCustomer(const CustomerOrderPtr& order, engine::GameObject& card) {
    if (!order || !order->Customer) return;
    if (auto* popover = CustomerTooltipPopover::Instance()) popover->Show(*order->Customer, screenCentreOf(card));
}

}  // namespace Drevikon::Orders::UI
