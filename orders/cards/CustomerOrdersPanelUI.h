#pragma once
// The customers' order cards: card i shows active order i (i = the customer's place in the
// queue). The panel waits for the order service, follows its changes (a new list rebinds every
// card, a recount updates them) and hides the cards of empty places. The board's customer area
// lays the cards in a row; the Orders tab lists them one under another.
#include <array>

#include "core/utils/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/tasks/Task.h"
#include "orders/model/CustomerOrderData.h"

namespace engine {
class GameObject;
}

namespace Drevikon::Orders::UI {

class CustomerOrderCardUI;

class CustomerOrdersPanelUI final : public engine::Component {
public:
    static constexpr int SlotCount = 3;
    enum class Arrangement { Row, Column };

    // The panel filling parent, with its three cards.
    static CustomerOrdersPanelUI& Build(engine::GameObject& parent, Arrangement arrangement);

    void RefreshAllCards();
    void OnOrderUpdated(const CustomerOrderPtr& order);
    CustomerOrderCardUI* CardAt(int slot) const;
    bool IsSubscribed() const { return _subscribed; }

protected:
    void start() override;
    void onDestroy() override;

private:
    engine::Task<> initializePanel();
    void unsubscribe();

    // Parts (made by Build):
    std::array<engine::Handle<CustomerOrderCardUI>, SlotCount> _slotCards;
    // Own state (not saved):
    bool _subscribed = false;
    Blendora::Core::Utils::EventToken _changedToken = 0;
    Blendora::Core::Utils::EventToken _updatedToken = 0;
};

}  // namespace Drevikon::Orders::UI
