/*
 * Hooks a builder into the loading of a scene: it builds the shop screen in the tab's panel and
 * creates the manager that is given its view.
 */
#include "shop/integration/ShopScene.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "shop/integration/PellucineShopManager.h"
#include "shop/ui/ShopScreen.h"
#include "shop/ui/ShopViewController.h"

namespace Drevikon::Shop::Integration {

bool ShopScene::ExtendScene(const std::string& sceneName) {
    return engine::SceneManager::extendScene(sceneName, [](engine::Scene& scene) {
        // Stays null without the canvas or the tab; the manager is created all the same.
        UI::ShopViewController* view = nullptr;
        if (engine::GameObject* canvas = engine::SceneManager::findObject("MainCanvas"))
            if (engine::GameObject* tab = canvas->findDeep(ShopTabName)) view = &UI::ShopScreen::Build(*tab);
        auto& holder = engine::GameObject::createIn(scene, ManagerName);
        // Inactive until the manager has its view, so the reference is set before the object is
        // activated.
        holder.setActive(false);
        auto& manager = holder.add<PellucineShopManager>();
        if (view) manager.shopViewController = view->handleAs<UI::ShopViewController>();
        holder.setActive(true);
    });
}

}  // namespace Drevikon::Shop::Integration
