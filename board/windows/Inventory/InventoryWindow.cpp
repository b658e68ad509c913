/*
 * Keeps the grid as a handle, so ItemsGrid answers null when none was given or the grid has since
 * been destroyed.
 */
#include "board/windows/Inventory/InventoryWindow.h"

#include "engine/ui/RectTransform.h"

namespace Blendora::Game::Windows::Inventory {

InventoryWindow::InventoryWindow(engine::ui::RectTransform* itemsGrid)
    : _itemsGrid(itemsGrid ? itemsGrid->handleAs<engine::ui::RectTransform>()
                           : engine::Handle<engine::ui::RectTransform>()) {}

}  // namespace Blendora::Game::Windows::Inventory
