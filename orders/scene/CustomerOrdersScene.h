#pragma once
// The customers in the running game: every load of the main scene gets the order service (it
// lives with the scene), the 3D queue shown in the board's customer area and the order cards
// over it and on the Orders tab when the scene has those places, and the customer popover.
#include <string>

namespace engine {
class GameObject;
}

namespace Drevikon::Orders {

class CustomerOrdersScene {
public:
    static constexpr const char* ServiceName = "CustomerOrderService";
    // The board stack's customer area and the Orders tab's panel, as the shell names them.
    static constexpr const char* CustomerAreaName = "CustomerOrdersPanel";
    static constexpr const char* QueueViewName = "CustomerQueue3DView";
    static constexpr const char* OrdersTabName = "OrdersViewPanel";
    static constexpr float OrdersTabTop = 190.0f;  // under the tab's title

    // Adds the orders to every load of the scene; false for an unknown scene.
    static bool ExtendScene(const std::string& sceneName);
    // The queue and the cards into the places of the main canvas that are there.
    static void BuildCards(engine::GameObject& mainCanvas);
};

}  // namespace Drevikon::Orders
