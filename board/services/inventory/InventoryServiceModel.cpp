/*
 * Tells whether the stored elements fill the cells and looks up what the next one costs.
 */
#include "board/services/inventory/InventoryServiceModel.h"

namespace Blendora::Game::Services {

bool InventoryServiceModel::IsFull() const {
    return static_cast<std::int64_t>(_inventoryElements.size()) >= _inventorySize;
}

std::optional<Core::Configs::Elements::CurrencySettings> InventoryServiceModel::GetNextCellPrice(
    const Core::Configs::Inventory::InventoryConfig& config) const {
    // A size of 12 with an initial capacity of 10 gives 2, the third paid entry.
    const std::int64_t bought = std::int64_t{_inventorySize} - config.InitialCapacity;
    if (bought < 0 || bought >= static_cast<std::int64_t>(config.PaidCells.size())) return std::nullopt;
    return config.PaidCells[static_cast<size_t>(bought)];
}

}  // namespace Blendora::Game::Services
