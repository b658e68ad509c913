#pragma once
// The recipe pools of the mall's buildings, and the shipped content file that names them by
// element id ("Configs/Orders/CustomerOrderPoolConfig"):
//   {"AllowedOrderRecipes": [id, ...], "BuildingPools": [{"buildingId": ..., "recipes": [id, ...]}]}
// Ids the board's configs do not know are dropped with a warning.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orders/model/BuildingRecipePool.h"

namespace Drevikon::Orders {

struct CustomerOrderPoolConfig {
    std::vector<BuildingRecipePool> BuildingPools;
    // The list used when no building pool yields a recipe; also the id table of restored orders.
    std::vector<Blendora::Core::Configs::Elements::ElementConfigPtr> AllowedOrderRecipes;

    // The first pool whose id equals the given one ignoring letter case; null when none.
    const BuildingRecipePool* GetPoolForBuilding(std::string_view buildingId) const;
};

using ElementLookup = std::function<Blendora::Core::Configs::Elements::ElementConfigPtr(std::string_view id)>;

// None (logged) when the text is no such object.
std::optional<CustomerOrderPoolConfig> ReadCustomerOrderPoolConfig(std::string_view text, const ElementLookup& lookup);

}  // namespace Drevikon::Orders
