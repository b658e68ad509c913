#pragma once
// The container's maker of inventory views: the strip's items and the window's items, empty
// cells and cell for sale, each from its template, the element items with a plain copy of
// the kind's icon. A missing template answers null.
#include "board/windows/Inventory/IInventoryFactory.h"
#include "core/di/DiContainer.h"

namespace Blendora::Game::Factories::Inventory {

class InventoryFactory final : public IInventoryFactory {
public:
    using Interfaces = SimpleDI::InterfaceList<IInventoryFactory>;

    static constexpr const char* PanelItemPath = "Prefabs/InventoryPanel/InventoryPanelItem";
    static constexpr const char* WindowItemPath = "Prefabs/Windows/Inventory/InventoryWindowItem";
    static constexpr const char* WindowEmptyItemPath = "Prefabs/Windows/Inventory/InventoryWindowEmptyCell";
    static constexpr const char* WindowPaidCellPath = "Prefabs/Windows/Inventory/InventoryWindowPaidCell";

    UI::InventoryPanel::InventoryPanelItemComponent* CreateInventoryPanelItem(
        const Core::FieldElements::FieldElementPtr& fieldElement) override;
    Windows::Inventory::InventoryWindowItemComponent* CreateInventoryWindowItem(
        const Core::FieldElements::FieldElementPtr& fieldElement) override;
    Windows::Inventory::InventoryWindowPaidCellComponent* CreateWindowPaidCell() override;
    engine::GameObject* CreateWindowEmptyCell() override;
};

}  // namespace Blendora::Game::Factories::Inventory
