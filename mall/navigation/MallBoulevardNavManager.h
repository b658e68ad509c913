#pragma once
// The mall's navigation hub: the shops (one per building plot, with the entrance a visitor
// stands at and the way it faces), random walkable points in the revealed area away from the
// plots, the walking grid's first set-up, and the mall's 3D camera for the speech bubbles.
// It is also the shop directory that the tap input reads. Main thread only.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "mall/input/MallWorldTargets.h"
#include "mall/navigation/MallShopDestination.h"

namespace engine {
class Camera;
}

namespace Drevikon::Mall {
class MallZoneService;
}

namespace Drevikon::Mall::Navigation {

class MallBoulevardNavManager final : public engine::Component, public WorldInput::IMallShopDirectory {
public:
    static constexpr const char* BoulevardName = "Mall_Plots_Boulevard";
    static constexpr float PlotHalfSize = 3.05f;

    static MallBoulevardNavManager* Instance();

    void Setup(engine::GameObject* boulevardRoot, engine::Camera* camera3DBase);
    engine::Camera* Camera3DBase() const;
    const std::vector<MallShopDestination>& Shops() const { return _shopDestinations; }
    std::vector<WorldInput::MallShopEntrance> ShopDestinations() const override;

    const MallShopDestination* GetRandomShopDestination();
    glm::vec3 GetRandomBoulevardPoint() const;
    glm::vec3 GetRandomBoulevardPointNear(glm::vec3 origin, float minDistance, float maxDistance) const;
    // The distance range a near point is drawn from, for a revealed area that wide (0: none).
    static glm::vec2 NearDistanceRange(float revealedWidth, float minDistance, float maxDistance);
    bool IsInsideAnyPlot(glm::vec3 worldPos) const;
    bool IsPositionWalkable(glm::vec3 worldPos) const;
    void EnsureGraphScanned();
    void AutoCollectShopDestinations();

protected:
    void awake() override;
    void onEnable() override;
    void start() override;
    void onDestroy() override;

private:
    engine::GameObject* boulevardRoot() const;
    MallZoneService* zones() const;
    // The walkable node nearest the candidate, kept when it is off the plots and revealed.
    bool snap(glm::vec3 candidate, glm::vec3& out) const;

    engine::Handle<engine::GameObject> _boulevardRoot;
    engine::Handle<engine::Camera> _camera3DBase;
    std::vector<MallShopDestination> _shopDestinations;
    glm::vec2 _xBounds{-2.2f, 2.2f};
    glm::vec2 _zBounds{-15.0f, 15.0f};
    float _revealedAreaInset = 1.5f;
    bool _isInstance = false;
};

}  // namespace Drevikon::Mall::Navigation
