#pragma once
// One fog veil per zone of the grid: fogged while the zone is closed, dissolving when it opens
// and then removed. A zone that closes again (the level dropped) gets a fresh veil at once,
// without animation.
#include <map>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "mall/zones/MallBounds.h"

namespace Drevikon::Mall {

class MallZoneFogVeil;
class MallZoneService;

class MallZoneFogController final : public engine::Component {
public:
    static constexpr const char* VeilTemplate = "Mall/Fog/FogVeil";
    // The see-through, soft-edged shader every cloud of the fog is drawn with.
    static constexpr const char* FogShader = "Mall/Fog";
    static constexpr const char* PuffTemplate = "Mall/Fog/UnlockPoof";
    // The shipped veil and puff looks.
    static void RegisterTemplates();

    void Setup(MallZoneService* zoneService, std::string veilTemplate, std::string poofTemplate);
    void SetVerboseLogging(bool verbose) { _verboseLogging = verbose; }

    const std::map<std::string, engine::Handle<MallZoneFogVeil>>& ActiveVeils() const { return _activeVeils; }
    MallZoneFogVeil* GetVeil(const std::string& zoneId) const;
    void HandleRevealedAreaChanged(MallBounds bounds);

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void start() override;

private:
    void initializeVeils();
    MallZoneFogVeil* createVeil(const std::string& zoneId, const glm::vec3& position);
    void veilDissolved(const std::string& zoneId);
    MallZoneService* service() const;

    engine::Handle<MallZoneService> _zoneService;
    std::string _fogVeilPrefab = VeilTemplate;
    std::string _unlockPoofVfxPrefab = PuffTemplate;
    engine::Handle<engine::GameObject> _veilsContainer;
    bool _verboseLogging = false;
    std::map<std::string, engine::Handle<MallZoneFogVeil>> _activeVeils;
    bool _isInitialized = false;
    bool _subscribed = false;
};

}  // namespace Drevikon::Mall
