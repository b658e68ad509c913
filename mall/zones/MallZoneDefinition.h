#pragma once
// One square zone of the mall's grid: it is revealed from a player level on.
#include <string>

#include <glm/glm.hpp>

namespace Drevikon::Mall {

struct MallZoneDefinition {
    std::string ZoneId = "Z1";     // unique in the grid; fog veils are matched by it
    glm::ivec2 GridCoord{0, 0};    // x along world x, y along world z
    int UnlockPlayerLevel = 1;
    std::string BuildingId;        // descriptive only
    std::string DisplayNameKey;    // localisation key; descriptive only
};

}  // namespace Drevikon::Mall
