#pragma once
// Makes the items and cells of the inventory window and of the board's inventory strip.
#include "core/field/IFieldElement.h"

namespace engine {
class GameObject;
}
namespace Blendora::Game::UI::InventoryPanel {
class InventoryPanelItemComponent;
}
namespace Blendora::Game::Windows::Inventory {
class InventoryWindowItemComponent;
class InventoryWindowPaidCellComponent;
}  // namespace Blendora::Game::Windows::Inventory

namespace Blendora::Game::Factories::Inventory {

class IInventoryFactory {
public:
    virtual ~IInventoryFactory() = default;
    // Each answers null when its template cannot be made.
    virtual UI::InventoryPanel::InventoryPanelItemComponent* CreateInventoryPanelItem(
        const Core::FieldElements::FieldElementPtr& fieldElement) = 0;
    virtual Windows::Inventory::InventoryWindowItemComponent* CreateInventoryWindowItem(
        const Core::FieldElements::FieldElementPtr& fieldElement) = 0;
    virtual Windows::Inventory::InventoryWindowPaidCellComponent* CreateWindowPaidCell() = 0;
    virtual engine::GameObject* CreateWindowEmptyCell() = 0;
};

}  // namespace Blendora::Game::Factories::Inventory
