#pragma once
// The customers' order cards: card i shows active order i (i = the customer's place in the
// queue). The panel waits for the order service, follows its changes (a new list rebinds every
// card, a recount updates them) and hides the cards of empty places.
//
// Over the queue (the board's customer area) the cards follow the customers: a card stands
// over its customer, shows once the customer stands at its slot (popping in), fades out when
// the customer leaves, and moves to the customer that moves up into its slot. While the queue
// moves its events alone place the cards; the list is matched again at its next change. The
// Orders tab lists the cards one under another and follows the list alone.
#include <array>

#include "core/utils/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/tasks/Task.h"
#include "orders/model/CustomerOrderData.h"

namespace engine {
class GameObject;
}

namespace Drevikon::Orders {
class CustomerOrderQueue3DController;
}

namespace Drevikon::Orders::UI {

class CustomerOrderCardUI;

class CustomerOrdersPanelUI final : public engine::Component {
public:
    static constexpr int SlotCount = 3;
    // Gap between two cards of the row, in canvas units.
    static constexpr float RowGap = 12.0f;
    enum class Arrangement { Row, Column };

    // The panel filling parent, with its three cards.
    static CustomerOrdersPanelUI& Build(engine::GameObject& parent, Arrangement arrangement);
    // Where a row's card stands when it follows no customer: the middle of its third of the
    // row, as the queue's slots stand under the thirds of its picture.
    static float HomeX(int slot, float rowWidth);

    void RefreshAllCards();
    void OnOrderUpdated(const CustomerOrderPtr& order);
    CustomerOrderCardUI* CardAt(int slot) const;
    bool IsSubscribed() const { return _subscribed; }
    // Subscribed to the queue's events (the row over the queue only).
    bool FollowsQueue() const { return _queue.alive(); }

    // The queue's events, as they reach the card of the slot.
    void HandleMorbleArrivedAtSlot(int slot, const CustomerOrderPtr& order);
    void HandleVozeruDhiftedSlot(int oldSlot, int newSlot, const CustomerOrderPtr& order);
    void HandleMorbleDepartedSlot(int slot);
    void HandleQueueShiftCompleted(int vacantSlot);

protected:
    void start() override;
    void lateUpdate() override;
    void onDestroy() override;

private:
    engine::Task<> initializePanel();
    void subscribeToQueue(CustomerOrderQueue3DController& queue);
    // The slot's card shown the order (when given) and set over the slot's customer.
    CustomerOrderCardUI* placeOnCustomer(int slot, const CustomerOrderPtr& order);
    void fitRowCards();
    float rowWidth() const;
    void unsubscribe();

    // Parts (made by Build):
    std::array<engine::Handle<CustomerOrderCardUI>, SlotCount> _slotCards;
    engine::Handle<engine::GameObject> _cardsContainer;
    bool _overQueue = false;  // the row over the queue, not the Orders tab's list
    // Own state (not saved):
    bool _subscribed = false;
    float _fittedWidth = -1.0f;
    Blendora::Core::Utils::EventToken _changedToken = 0;
    Blendora::Core::Utils::EventToken _updatedToken = 0;
    engine::Handle<CustomerOrderQueue3DController> _queue;
    Blendora::Core::Utils::EventToken _arrivedToken = 0;
    Blendora::Core::Utils::EventToken _shiftedToken = 0;
    Blendora::Core::Utils::EventToken _departedToken = 0;
    Blendora::Core::Utils::EventToken _completedToken = 0;
};

}  // namespace Drevikon::Orders::UI
