#pragma once
// The board windows' templates and their item templates, registered under their resource
// paths. Registering again replaces them.
namespace Blendora::Game::Windows {

struct WindowTemplates {
    static constexpr const char* ElementInfoWindow = "Prefabs/Windows/ElementInfo/ElementInfoWindow";
    static constexpr const char* ElementInfoWindowItem = "Prefabs/Windows/ElementInfo/ElementInfoWindowItem";
    static constexpr const char* UserInfoWindow = "Prefabs/Windows/UserProgress/UserInfoWindow";
    static constexpr const char* UserProgressWindowItem = "Prefabs/Windows/UserProgress/UserProgressWindowItem";
    static constexpr const char* InventoryWindow = "Prefabs/Windows/Inventory/InventoryWindow";
    static constexpr const char* InventoryWindowItem = "Prefabs/Windows/Inventory/InventoryWindowItem";
    static constexpr const char* InventoryWindowEmptyCell = "Prefabs/Windows/Inventory/InventoryWindowEmptyCell";
    static constexpr const char* InventoryWindowPaidCell = "Prefabs/Windows/Inventory/InventoryWindowPaidCell";

    static void Register();
    // The three board windows in the window registry, with their layers.
    static void RegisterWindows();
};

}  // namespace Blendora::Game::Windows
