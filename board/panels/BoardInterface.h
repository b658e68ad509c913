#pragma once
// The board scene's interface around the board view, built from code on the main canvas:
// the top panel (level, energy, gold, vTARNEL and the stock button), the board's panel that
// the board view is built into, the selected-element info panel and the inventory strip.
// Parts that already exist under the canvas are left as they are.
namespace engine {
class GameObject;
}

namespace Blendora::Game::UI {

struct BoardInterface {
    static constexpr const char* SafeAreaRoot = "SafeAreaRoot";
    static constexpr const char* TopPanel = "SafeAreaRoot/TopPanel";
    static constexpr const char* BoardViewPanel = "SafeAreaRoot/MainViewContainer/BoardViewPanel";
    static constexpr const char* InfoPanel = "SafeAreaRoot/InfoPanel";
    static constexpr const char* InventoryPanel = "SafeAreaRoot/InventoryPanel";
    static constexpr const char* InventoryPanelItem = "Prefabs/InventoryPanel/InventoryPanelItem";

    // Registers the strip's item template and the window templates.
    static void RegisterTemplates();
    static void Build(engine::GameObject& mainCanvas);
};

}  // namespace Blendora::Game::UI
