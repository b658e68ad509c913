#include "orders/cards/CustomerOrdersPanelUI.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/tasks/Awaiters.h"
#include "engine/tasks/Tasks.h"
#include "engine/ui/UI.h"
#include "orders/cards/CustomerOrderCardUI.h"
#include "orders/service/CustomerOrderService.h"

namespace Drevikon::Orders::UI {

using engine::GameObject;
using namespace engine::ui;

CustomerOrdersPanelUI& CustomerOrdersPanelUI::Build(GameObject& parent, Arrangement arrangement) {
    auto& root = createChild(parent, "CustomerOrderCards");
    // Over the queue the cards stand in a band along the area's top, the customers under them.
    if (arrangement == Arrangement::Row)
        root.get<RectTransform>()->top(CustomerOrderCardUI::Height);
    else
        root.get<RectTransform>()->stretch();
    root.setActive(false);
    auto& container = createChild(root, "CardsContainer");
    container.get<RectTransform>()->stretch();
    if (arrangement == Arrangement::Row) {
        auto& row = container.add<HorizontalLayoutGroup>(12.0f);
        row.setChildControlSize(true, true).setChildForceExpand(true, true);
    } else {
        auto& column = container.add<VerticalLayoutGroup>();
        column.setSpacing(16.0f).setChildControlSize(true, true).setChildForceExpand(true, false);
    }
    auto& panel = root.add<CustomerOrdersPanelUI>();
    for (int i = 0; i < SlotCount; ++i) {
        auto& card = CustomerOrderCardUI::Build(container, "CustomerOrderCard_Slot" + std::to_string(i));
        if (arrangement == Arrangement::Column) card.gameObject().add<LayoutElement>().setPreferredHeight(CustomerOrderCardUI::Height);
        card.gameObject().setActive(false);
        panel._slotCards[static_cast<size_t>(i)] = card.handleAs<CustomerOrderCardUI>();
    }
    root.setActive(true);
    return panel;
}

CustomerOrderCardUI* CustomerOrdersPanelUI::CardAt(int slot) const {
    if (slot < 0 || slot >= SlotCount) return nullptr;
    return _slotCards[static_cast<size_t>(slot)].lock();
}

void CustomerOrdersPanelUI::start() { engine::Tasks::run(initializePanel(), handle()); }

engine::Task<> CustomerOrdersPanelUI::initializePanel() {
    auto serviceUp = engine::waitUntil([] { return CustomerOrderService::Instance() != nullptr; });
    co_await serviceUp;
    auto* service = CustomerOrderService::Instance();
    if (!service) co_return;
    _changedToken = service->OnActiveOrdersChanged.add([this] { RefreshAllCards(); });
    _updatedToken = service->OnOrderUpdated.add([this](CustomerOrderPtr order) { OnOrderUpdated(order); });
    _subscribed = true;
    RefreshAllCards();
}

void CustomerOrdersPanelUI::RefreshAllCards() {
    auto* service = CustomerOrderService::Instance();
    if (!service) return;
    const auto& orders = service->ActiveOrders();
    for (int i = 0; i < SlotCount; ++i) {
        CustomerOrderCardUI* card = CardAt(i);
        if (!card) continue;
        const bool used = i < static_cast<int>(orders.size());
        if (card->gameObject().activeSelf() != used) card->gameObject().setActive(used);
        if (used) card->Bind(orders[static_cast<size_t>(i)]);
    }
}

void CustomerOrdersPanelUI::OnOrderUpdated(const CustomerOrderPtr&) {
    for (int i = 0; i < SlotCount; ++i)
        if (CustomerOrderCardUI* card = CardAt(i); card && card->gameObject().activeInHierarchy()) card->UpdateState();
}

void CustomerOrdersPanelUI::unsubscribe() {
    if (!_subscribed) return;
    _subscribed = false;
    if (auto* service = CustomerOrderService::Instance()) {
        service->OnActiveOrdersChanged.remove(_changedToken);
        service->OnOrderUpdated.remove(_updatedToken);
    }
}

void CustomerOrdersPanelUI::onDestroy() { unsubscribe(); }

}  // namespace Drevikon::Orders::UI
