#pragma once
// The shop in the running game: every load of the main scene gets the shop screen in the Shop
// tab's panel (when the scene has one) and the shop manager that serves it.
#include <string>

namespace Drevikon::Shop::Integration {

class ShopScene {
public:
    static constexpr const char* ManagerName = "PellucineShopManager";
    static constexpr const char* ShopTabName = "ShopViewPanel";  // as the shell names it

    // Adds the shop to every load of the scene; false for an unknown scene.
    static bool ExtendScene(const std::string& sceneName);
};

}  // namespace Drevikon::Shop::Integration
