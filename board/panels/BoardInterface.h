#pragma once
// The board scene's interface around the board view, built from code on the main canvas:
// the top panel (level, energy, gold, vTARNEL and the stock button), the board's panel that
// the board view is built into, the selected-element info panel and the inventory strip.
// Parts that already exist under the canvas are left as they are.
namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
class Image;
class Label;
}  // namespace engine::ui
namespace Blendora::Game::HUD {
class HudComponent;
}

namespace Blendora::Game::UI {

struct BoardInterface {
    static constexpr const char* SafeAreaRoot = "SafeAreaRoot";
    static constexpr const char* TopPanel = "SafeAreaRoot/TopPanel";
    static constexpr const char* BoardViewPanel = "SafeAreaRoot/MainViewContainer/BoardViewPanel";
    static constexpr const char* InfoPanel = "SafeAreaRoot/InfoPanel";
    static constexpr const char* InventoryPanel = "SafeAreaRoot/InventoryPanel";
    static constexpr const char* InventoryPanelItem = "Prefabs/InventoryPanel/InventoryPanelItem";
    // The info panel and the inventory strip under the board, in canvas units.
    static constexpr float InfoPanelHeight = 300.0f;
    static constexpr float InventoryStripHeight = 210.0f;

    // Registers the strip's item template and the window templates.
    static void RegisterTemplates();
    // The board's own top panel is built only when no HUD stands under the canvas yet.
    static void Build(engine::GameObject& mainCanvas);

    // Where the HUD's counters stand: the board's top panel, or another interface's frame
    // that shows the same counters. Each object becomes its counter's fly-to target and
    // carries the counter's panel; a missing label is not written.
    struct HudSlots {
        engine::GameObject* Host = nullptr;  // the HUD and the stock panel components
        engine::GameObject* Progress = nullptr;
        engine::ui::Button* ProgressButton = nullptr;  // opens the level-up window
        engine::ui::Label* LevelLabel = nullptr;
        engine::ui::Image* ExperienceFill = nullptr;
        engine::GameObject* GiftContainer = nullptr;
        engine::GameObject* SoftCurrency = nullptr;
        engine::ui::Label* SoftCurrencyLabel = nullptr;
        engine::GameObject* SoftCurrencyIcon = nullptr;
        engine::GameObject* HardCurrency = nullptr;
        engine::ui::Label* HardCurrencyLabel = nullptr;
        engine::GameObject* HardCurrencyIcon = nullptr;
        engine::GameObject* Energy = nullptr;
        engine::ui::Label* EnergyLabel = nullptr;
        engine::ui::Label* EnergyTimer = nullptr;  // hidden while energy is full
        engine::GameObject* EnergyIcon = nullptr;
        engine::GameObject* StockSlot = nullptr;  // the stock button fills it
    };
    static HUD::HudComponent& BuildHud(const HudSlots& slots);
};

}  // namespace Blendora::Game::UI
