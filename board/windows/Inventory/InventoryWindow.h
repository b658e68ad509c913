#pragma once
// The inventory window's view: a grid of the stored elements, the empty cells and the cell
// for sale.
#include "core/windows/windows/WindowBase.h"
#include "engine/scene/Handle.h"

namespace engine::ui {
class RectTransform;
}

namespace Blendora::Game::Windows::Inventory {

class InventoryWindow final : public Core::WindowSystem::Windows::WindowBase {
public:
    explicit InventoryWindow(engine::ui::RectTransform* itemsGrid = nullptr);
    engine::ui::RectTransform* ItemsGrid() const { return _itemsGrid.lock(); }

private:
    // Template data:
    engine::Handle<engine::ui::RectTransform> _itemsGrid;
};

}  // namespace Blendora::Game::Windows::Inventory
