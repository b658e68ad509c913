#pragma once
// The saved inventory as the inventory service reads and fills it.
#include <cstdint>
#include <vector>

#include "core/field/FieldElementData.h"

namespace Blendora::Core::Inventory {

class IInventoryData {
public:
    virtual ~IInventoryData() = default;
    virtual std::int32_t InventorySize() const = 0;
    virtual void SetInventorySize(std::int32_t value) = 0;
    // In inventory order; empty when the record holds none.
    virtual const std::vector<FieldElements::FieldElementData>& InventoryElements() const = 0;
    virtual void SetInventoryElements(std::vector<FieldElements::FieldElementData> elements) = 0;
};

}  // namespace Blendora::Core::Inventory
