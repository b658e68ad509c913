#pragma once
// Turns the player level into the mall's revealed zones and the revealed box, and tells
// listeners when the revealed area changes. Everything else in the mall is bounded by it:
// walking points, spawns, the camera and accepted taps.
//
// A grid that fails its checks is reported and used; one whose zone size is not above 0 is
// refused (no revealed area), since every cell lookup divides by it. A refresh raises the
// change when the box or the set of revealed zones changed: a zone that opens inside the
// current box still reaches the fog. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/utils/Event.h"
#include "engine/scene/Component.h"
#include "mall/zones/MallBounds.h"
#include "mall/zones/MallZoneGridConfig.h"

namespace Drevikon::Mall {

class MallZoneService final : public engine::Component {
public:
    // The live service, or null.
    static MallZoneService* Instance();

    // Replaces the grid (checked, then refreshed). Without one given, the shipped grid is read
    // when the service wakes.
    void SetZoneGrid(std::shared_ptr<const MallZoneGridConfig> grid);
    const MallZoneGridConfig* ZoneGrid() const { return _zoneGrid.get(); }
    const MallBounds& RevealedBounds() const { return _revealedBounds; }
    const std::vector<MallZoneDefinition>& RevealedZones() const { return _revealedZones; }
    bool HasRevealedArea() const;
    int CurrentPlayerLevel() const;
    void SetDebugPlayerLevelOverride(int level) { _debugPlayerLevelOverride = level; }

    void RefreshRevealedArea();
    bool IsPositionRevealed(glm::vec3 worldPos) const;
    glm::vec3 ClampToRevealedArea(glm::vec3 worldPos, float inset) const;
    glm::vec3 GetRandomRevealedPoint(float inset) const;

    Blendora::Core::Utils::Event<MallBounds> OnRevealedAreaChanged;

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    void adoptGrid(std::shared_ptr<const MallZoneGridConfig> grid);

    // Set in the scene:
    std::shared_ptr<const MallZoneGridConfig> _zoneGrid;
    int _debugPlayerLevelOverride = 0;
    // Not saved:
    int _lastKnownLevel = -1;
    MallBounds _revealedBounds;
    std::vector<MallZoneDefinition> _revealedZones;
};

}  // namespace Drevikon::Mall
