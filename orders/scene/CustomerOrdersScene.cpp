/*
 * Hooks the customers' objects into a scene through one callback given to the scene manager. When
 * it runs, the service object is created before the queue and the cards. BuildCards looks up each
 * place by itself, so a canvas lacking one still gets the others.
 */
#include "orders/scene/CustomerOrdersScene.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UI.h"
#include "orders/cards/CustomerOrderCardUI.h"
#include "orders/cards/CustomerOrdersPanelUI.h"
#include "orders/cards/CustomerTooltipPopover.h"
#include "orders/queue/CustomerOrderQueue3DController.h"
#include "orders/service/CustomerOrderService.h"

namespace Drevikon::Orders {

using engine::GameObject;
using UI::CustomerOrdersPanelUI;

bool CustomerOrdersScene::ExtendScene(const std::string& sceneName) {
    return engine::SceneManager::extendScene(sceneName, [](engine::Scene& scene) {
        GameObject::createIn(scene, ServiceName).add<CustomerOrderService>();
        // Without the canvas the service and the popover are still made.
        if (GameObject* canvas = engine::SceneManager::findObject("MainCanvas")) BuildCards(*canvas);
        UI::CustomerTooltipPopover::Build();
    });
}

void CustomerOrdersScene::BuildCards(GameObject& mainCanvas) {
    // The queue's picture first: the cards stand over it.
    if (GameObject* view = mainCanvas.findDeep(QueueViewName)) {
        auto& queue = CustomerOrderQueue3DController::Build(view->get<engine::ui::RectTransform>());
        // The cards stand over the picture's top, so the queue is told how much of it they cover.
        queue.coveredTopUnits = UI::CustomerOrderCardUI::Height;
    }
    if (GameObject* area = mainCanvas.findDeep(CustomerAreaName)) {
        // Under whatever else the area holds, so what was placed there keeps its taps.
        auto& panel = CustomerOrdersPanelUI::Build(*area, CustomerOrdersPanelUI::Arrangement::Row);
        panel.gameObject().setAsFirstSibling();
    }
    if (GameObject* tab = mainCanvas.findDeep(OrdersTabName)) {
        auto& panel = CustomerOrdersPanelUI::Build(*tab, CustomerOrdersPanelUI::Arrangement::Column);
        // Fills the tab, leaving 190 units free at the top and 24 on the other sides.
        panel.gameObject().get<engine::ui::RectTransform>()->stretch().inset(24, 24, OrdersTabTop, 24);
    }
}

}  // namespace Drevikon::Orders
