#pragma once
// What a tap on a card does, in one place for the board's cards and the Orders tab's: a ready
// order is delivered through the order service, the reward floats up from the card and, when
// the pay brought a level, the level window opens on the new level; an order that is not
// ready shows its customer in the popover.
#include "orders/model/CustomerOrderData.h"

namespace engine {
class GameObject;
}

namespace Drevikon::Orders::UI {

class OrderDelivery {
public:
    // True when the order was delivered.
    static bool Deliver(const CustomerOrderPtr& order, engine::GameObject& card);
    static void ShowCustomer(const CustomerOrderPtr& order, engine::GameObject& card);
};

}  // namespace Drevikon::Orders::UI
