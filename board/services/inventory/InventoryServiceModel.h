#pragma once
// The element inventory: its number of cells (the configured capacity plus every cell bought)
// and the stored elements in the order they were stored. Callers that store an element check
// IsFull first; the service itself never refuses one. Saved as the inventory record through
// the inventory service.
#include <cstdint>
#include <optional>
#include <vector>

#include "core/config/elements/CurrencySettings.h"
#include "core/config/inventory/InventoryConfig.h"
#include "core/field/IFieldElement.h"

namespace Blendora::Game::Services {

class InventoryServiceModel {
public:
    std::int32_t InventorySize() const { return _inventorySize; }
    void SetInventorySize(std::int32_t value) { _inventorySize = value; }
    std::vector<Core::FieldElements::FieldElementPtr>& InventoryElements() { return _inventoryElements; }
    const std::vector<Core::FieldElements::FieldElementPtr>& InventoryElements() const { return _inventoryElements; }

    // No free cell left. At least, not exactly, the size: an inventory holding more than its
    // size (a shrunk record, a restore) must not read as having room.
    bool IsFull() const;

    // The price of the next cell for sale: entry (size − initial capacity) of the paid cells;
    // nothing once all are bought, and nothing for a size below the initial capacity (a
    // damaged record), which would otherwise index before the list.
    std::optional<Core::Configs::Elements::CurrencySettings> GetNextCellPrice(
        const Core::Configs::Inventory::InventoryConfig& config) const;

private:
    // Saved in the inventory record:
    std::int32_t _inventorySize = 0;
    std::vector<Core::FieldElements::FieldElementPtr> _inventoryElements;
};

}  // namespace Blendora::Game::Services
