#pragma once
// Free inventory cells, and the price of each further cell in order.
#include <cstdint>
#include <vector>

#include "core/config/elements/CurrencySettings.h"

namespace Blendora::Core::Configs::Inventory {

struct InventoryConfig {
    std::int32_t InitialCapacity = 0;
    std::vector<Elements::CurrencySettings> PaidCells;
};

}  // namespace Blendora::Core::Configs::Inventory
