#pragma once
// The mall's zone grid: square zones of one size around an origin, each opening at a player
// level, and the checks an authored grid must pass. Shipped as "Configs/Mall/MallZoneGridConfig":
//   {"_zoneSize": 20, "_gridOrigin": {"x","y","z"}, "_zoneHeight": 4,
//    "_zones": [{"ZoneId", "GridCoord": {"x","y"}, "UnlockPlayerLevel", "BuildingId", "DisplayNameKey"}]}
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "mall/zones/MallBounds.h"
#include "mall/zones/MallZoneDefinition.h"

namespace Drevikon::Mall {

class MallZoneGridConfig {
public:
    static constexpr const char* ResourcePath = "Configs/Mall/MallZoneGridConfig";

    MallZoneGridConfig() = default;
    MallZoneGridConfig(float zoneSize, glm::vec3 gridOrigin, float zoneHeight, std::vector<MallZoneDefinition> zones)
        : _zoneSize(zoneSize), _gridOrigin(gridOrigin), _zoneHeight(zoneHeight), _zones(std::move(zones)) {}

    float ZoneSize() const { return _zoneSize; }
    glm::vec3 GridOrigin() const { return _gridOrigin; }
    float ZoneHeight() const { return _zoneHeight; }
    const std::vector<MallZoneDefinition>& Zones() const { return _zones; }

    // The cell under a point: offsets in zone sizes, rounded half to even; height ignored.
    // (0, 0) for a zone size that is not above 0.
    glm::ivec2 WorldToGrid(glm::vec3 worldPos) const;
    // The cell's placement point (where a fog veil stands).
    glm::vec3 GridToWorld(glm::ivec2 coord) const;
    // Stands on world height 0 whatever the origin's height.
    MallBounds GetZoneBounds(const MallZoneDefinition& zone) const;
    const MallZoneDefinition* GetZone(std::string_view zoneId) const;
    const MallZoneDefinition* GetZoneAt(glm::ivec2 coord) const;
    const MallZoneDefinition* GetZoneAtWorldPosition(glm::vec3 worldPos) const { return GetZoneAt(WorldToGrid(worldPos)); }
    static bool IsZoneRevealed(const MallZoneDefinition* zone, int playerLevel) {
        return zone && playerLevel >= zone->UnlockPlayerLevel;
    }
    bool IsWorldPositionRevealed(glm::vec3 worldPos, int playerLevel) const {
        return IsZoneRevealed(GetZoneAtWorldPosition(worldPos), playerLevel);
    }
    std::vector<const MallZoneDefinition*> GetRevealedZones(int playerLevel) const;
    // The bounding box of the revealed zones; zero size at the origin when none is.
    MallBounds GetRevealedBounds(int playerLevel) const;
    MallBounds GetFullGridBounds() const;
    std::vector<int> GetUnlockMilestones() const;
    // The grid's problems, in check order; empty when sound.
    std::vector<std::string> Validate() const;

private:
    float _zoneSize = 20.0f;
    glm::vec3 _gridOrigin{0.0f};
    float _zoneHeight = 4.0f;
    std::vector<MallZoneDefinition> _zones;
};

// Outside input: any text reads or is refused (none, with the reason), never throws. Members
// of the wrong kind keep their defaults.
std::optional<MallZoneGridConfig> ReadMallZoneGridConfig(std::string_view text, std::string* error = nullptr);

}  // namespace Drevikon::Mall
