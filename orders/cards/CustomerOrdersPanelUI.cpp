/*
 * Keeps a fixed set of cards in step with the active orders, card by index. Build makes the parts.
 * After that, start runs a task that waits for the order service and, for a row, the queue, then
 * subscribes and matches the cards once. List changes go through RefreshAllCards, while queue
 * events reach single cards, mostly through placeOnCustomer. Both paths share _slotCards and
 * _queue, so a row refresh steps aside while the queue moves. The event handlers hold the bare
 * panel pointer, so onDestroy must take them off.
 */
#include "orders/cards/CustomerOrdersPanelUI.h"

#include <algorithm>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/tasks/Awaiters.h"
#include "engine/tasks/Tasks.h"
#include "engine/ui/UI.h"
#include "orders/cards/CustomerOrderCardUI.h"
#include "orders/queue/CustomerOrderQueue3DController.h"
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
    // The tree stays off until the panel has its handles and all its cards, and is switched on at
    // the end of Build.
    root.setActive(false);
    auto& container = createChild(root, "CardsContainer");
    container.get<RectTransform>()->stretch();
    // The row has no layout: its cards are placed by position alone, over their customers.
    if (arrangement == Arrangement::Column) {
        auto& column = container.add<VerticalLayoutGroup>();
        // The column sets its children's sizes but stretches only their width, so each card's
        // height has to come from the LayoutElement added below.
        column.setSpacing(16.0f).setChildControlSize(true, true).setChildForceExpand(true, false);
    }
    auto& panel = root.add<CustomerOrdersPanelUI>();
    panel._cardsContainer = container.handle();
    panel._overQueue = arrangement == Arrangement::Row;
    for (int i = 0; i < SlotCount; ++i) {
        auto& card = CustomerOrderCardUI::Build(container, "CustomerOrderCard_Slot" + std::to_string(i));
        if (arrangement == Arrangement::Column) card.gameObject().add<LayoutElement>().setPreferredHeight(CustomerOrderCardUI::Height);
        if (arrangement == Arrangement::Row) {
            // Full height, centred on its place; its width follows the row's (fitRowCards).
            card.gameObject().get<RectTransform>()->setAnchors({0.5f, 0}, {0.5f, 1}).setPivot({0.5f, 0.5f});
            // Hidden until its customer stands at its slot.
            card.SetCardVisible(false);
        }
        // Cards start switched off; RefreshAllCards or placeOnCustomer turns one on when an order
        // or a customer needs it.
        card.gameObject().setActive(false);
        panel._slotCards[static_cast<size_t>(i)] = card.handleAs<CustomerOrderCardUI>();
    }
    root.setActive(true);
    // The row may have no width yet. The call then changes nothing, and lateUpdate tries again
    // each frame.
    panel.fitRowCards();
    return panel;
}

// Offset from the row's centre, which is where the cards are anchored. In a row 900 wide, slots 0,
// 1 and 2 give -300, 0 and 300. The 1 is the middle slot, so it depends on SlotCount being 3.
float CustomerOrdersPanelUI::HomeX(int slot, float rowWidth) {
    return static_cast<float>(slot - 1) * rowWidth / static_cast<float>(SlotCount);
}

// Gives 0 when the container or its rect is gone, which fitRowCards takes as nothing to fit.
float CustomerOrdersPanelUI::rowWidth() const {
    GameObject* container = _cardsContainer.lock();
    auto* rect = container ? container->get<RectTransform>() : nullptr;
    return rect ? rect->width() : 0.0f;
}

void CustomerOrdersPanelUI::fitRowCards() {
    if (!_overQueue) return;
    const float width = rowWidth();
    // _fittedWidth starts at -1, so the first real width passes; after that an unchanged width
    // ends the call here, which keeps the check in every frame cheap.
    if (width <= 0.0f || width == _fittedWidth) return;
    // Read before _fittedWidth is overwritten, since the negative start value is the only mark of
    // a first fit.
    const bool first = _fittedWidth < 0.0f;
    _fittedWidth = width;
    // A row 924 wide gives (924 - 24) / 3 = 300 per card; a row narrower than the two gaps gives 0
    // instead of a negative width.
    const float cardWidth = std::max(0.0f, (width - RowGap * (SlotCount - 1)) / SlotCount);
    for (int i = 0; i < SlotCount; ++i) {
        CustomerOrderCardUI* card = CardAt(i);
        auto* rect = card ? card->gameObject().get<RectTransform>() : nullptr;
        if (!rect) continue;
        rect->setSizeDelta({cardWidth, 0.0f});
        // A card that follows a customer is placed by it; the others stand at home.
        if (first || !card->HasTarget()) rect->setAnchoredPosition({HomeX(i, width), rect->anchoredPosition().y});
    }
}

// The width is polled here, so a late first layout or a later resize reaches the cards without an
// event.
void CustomerOrdersPanelUI::lateUpdate() { fitRowCards(); }

// Null for a slot out of range as well as for a destroyed card, so callers pass on slot numbers
// from the queue unchecked and test only the result.
CustomerOrderCardUI* CustomerOrdersPanelUI::CardAt(int slot) const {
    if (slot < 0 || slot >= SlotCount) return nullptr;
    return _slotCards[static_cast<size_t>(slot)].lock();
}

void CustomerOrdersPanelUI::start() { engine::Tasks::run(initializePanel(), handle()); }

// The service comes first, the queue second. While a row still waits for its queue, list changes
// already bind its cards, but with no queue to ask they stay hidden at their home places.
engine::Task<> CustomerOrdersPanelUI::initializePanel() {
    auto serviceUp = engine::waitUntil([] { return CustomerOrderService::Instance() != nullptr; });
    co_await serviceUp;
    auto* service = CustomerOrderService::Instance();
    if (!service) co_return;
    _changedToken = service->OnActiveOrdersChanged.add([this] { RefreshAllCards(); });
    _updatedToken = service->OnOrderUpdated.add([this](CustomerOrderPtr order) { OnOrderUpdated(order); });
    // Set before the wait for the queue, so a panel destroyed during that wait still removes its
    // two service handlers.
    _subscribed = true;
    if (_overQueue) {
        auto queueUp = engine::waitUntil([] { return CustomerOrderQueue3DController::Instance() != nullptr; });
        co_await queueUp;
        if (auto* queue = CustomerOrderQueue3DController::Instance()) subscribeToQueue(*queue);
    }
    // Catches up with orders and customers that were there before the subscriptions, for which no
    // event will come.
    RefreshAllCards();
}

void CustomerOrdersPanelUI::subscribeToQueue(CustomerOrderQueue3DController& queue) {
    // Kept as a handle so that unsubscribe finds the same queue the tokens belong to, or nothing
    // when that queue is gone.
    _queue = queue.handleAs<CustomerOrderQueue3DController>();
    _arrivedToken = queue.OnCustomerArrivedAtSlot.add(
        [this](int slot, CustomerOrderPtr order) { HandleMorbleArrivedAtSlot(slot, order); });
    _shiftedToken = queue.OnCustomerShiftedSlot.add(
        [this](int oldSlot, int newSlot, CustomerOrderPtr order) { HandleVozeruDhiftedSlot(oldSlot, newSlot, order); });
    _departedToken = queue.OnCustomerDepartedSlot.add([this](int slot) { HandleMorbleDepartedSlot(slot); });
    _completedToken = queue.OnQueueShiftCompleted.add([this](int vacant) { HandleQueueShiftCompleted(vacant); });
}

void CustomerOrdersPanelUI::RefreshAllCards() {
    auto* service = CustomerOrderService::Instance();
    if (!service) return;
    // The column gets null here, so a moving queue does not hold back its refresh.
    auto* queue = _overQueue ? _queue.lock() : nullptr;
    // During a move the queue's events place the cards.
    if (queue && queue->IsShiftingQueue()) return;
    const auto& orders = service->ActiveOrders();
    for (int i = 0; i < SlotCount; ++i) {
        CustomerOrderCardUI* card = CardAt(i);
        if (!card) continue;
        // With two active orders, cards 0 and 1 are bound and card 2 is switched off; orders past
        // the last slot get no card.
        const bool used = i < static_cast<int>(orders.size());
        if (!used) {
            if (_overQueue) card->SetBubbleVisible(false);
            if (card->gameObject().activeSelf()) card->gameObject().setActive(false);
            continue;
        }
        if (!card->gameObject().activeSelf()) card->gameObject().setActive(true);
        card->Bind(orders[static_cast<size_t>(i)]);
        if (!_overQueue) continue;
        // An occupied slot shows its card. A slot with a customer that is not yet standing leaves
        // a visible card visible and a hidden one hidden. With neither, the card is hidden and
        // goes back to its home place.
        const bool occupied = queue && queue->IsSlotOccupied(i);
        engine::Transform* target = queue ? queue->GetMorbleTransformAtSlot(i) : nullptr;
        card->SetTargetMorble(target);
        // A customer still walking in keeps its card hidden until it stands.
        card->SetBubbleVisible(occupied || (card->IsVisible() && target));
        if (!target)
            if (auto* rect = card->gameObject().get<RectTransform>())
                rect->setAnchoredPosition({HomeX(i, rowWidth()), rect->anchoredPosition().y});
    }
}

// Switches the card on itself, because RefreshAllCards may have turned it off and does not run its
// course during a move. A null order keeps the earlier binding, and a lost queue clears the target
// but still returns the card.
CustomerOrderCardUI* CustomerOrdersPanelUI::placeOnCustomer(int slot, const CustomerOrderPtr& order) {
    CustomerOrderCardUI* card = CardAt(slot);
    if (!card) return nullptr;
    if (!card->gameObject().activeSelf()) card->gameObject().setActive(true);
    if (order) card->Bind(order);
    auto* queue = _queue.lock();
    card->SetTargetMorble(queue ? queue->GetMorbleTransformAtSlot(slot) : nullptr);
    return card;
}

void CustomerOrdersPanelUI::HandleMorbleArrivedAtSlot(int slot, const CustomerOrderPtr& order) {
    if (CustomerOrderCardUI* card = placeOnCustomer(slot, order)) card->PlayPopIn();
}

// Cards belong to slots, not to customers. When a customer moves from slot 1 to slot 0, card 0
// takes over the order and the target, and is shown at once without the pop of an arrival.
void CustomerOrdersPanelUI::HandleVozeruDhiftedSlot(int /*oldSlot*/, int newSlot, const CustomerOrderPtr& order) {
    // The card of the slot left behind stays as it is until the next move or the end.
    if (CustomerOrderCardUI* card = placeOnCustomer(newSlot, order)) card->SetBubbleVisible(true);
}

void CustomerOrdersPanelUI::HandleMorbleDepartedSlot(int slot) {
    CustomerOrderCardUI* card = CardAt(slot);
    if (!card) return;
    card->PlayFulfillExit();
    // Without a target the card counts as standing at home again, so the next change of width may
    // place it.
    card->SetTargetMorble(nullptr);
}

// Hides only the bubble; the card's object stays active until a refresh finds no order for it. A
// slot out of range does nothing.
void CustomerOrdersPanelUI::HandleQueueShiftCompleted(int vacantSlot) {
    CustomerOrderCardUI* card = CardAt(vacantSlot);
    if (!card) return;
    card->SetTargetMorble(nullptr);
    card->SetBubbleVisible(false);
}

// The order passed in is not matched to a card: each active card updates itself. Inactive ones can
// wait, as they are bound again when a refresh turns them on.
void CustomerOrdersPanelUI::OnOrderUpdated(const CustomerOrderPtr&) {
    for (int i = 0; i < SlotCount; ++i)
        if (CustomerOrderCardUI* card = CardAt(i); card && card->gameObject().activeInHierarchy()) card->UpdateState();
}

// The queue part stands before the _subscribed check and relies on its own handle. Both marks are
// cleared on the way, so a second call removes nothing twice.
void CustomerOrdersPanelUI::unsubscribe() {
    if (auto* queue = _queue.lock()) {
        queue->OnCustomerArrivedAtSlot.remove(_arrivedToken);
        queue->OnCustomerShiftedSlot.remove(_shiftedToken);
        queue->OnCustomerDepartedSlot.remove(_departedToken);
        queue->OnQueueShiftCompleted.remove(_completedToken);
    }
    _queue = {};
    if (!_subscribed) return;
    _subscribed = false;
    if (auto* service = CustomerOrderService::Instance()) {
        service->OnActiveOrdersChanged.remove(_changedToken);
        service->OnOrderUpdated.remove(_updatedToken);
    }
}

void CustomerOrdersPanelUI::onDestroy() { unsubscribe(); }

}  // namespace Drevikon::Orders::UI
