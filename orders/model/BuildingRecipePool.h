#pragma once
// The items customers may ask for once a mall building stands.
#include <string>
#include <vector>

#include "core/config/elements/ElementConfig.h"

namespace Drevikon::Orders {

struct BuildingRecipePool {
    std::string buildingId = "Building_01_Restaurant";
    std::vector<Blendora::Core::Configs::Elements::ElementConfigPtr> recipes;
};

}  // namespace Drevikon::Orders
