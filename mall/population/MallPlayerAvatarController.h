#pragma once
// The player's own character in the mall: it walks where the player taps (the tap input calls
// MoveTo / MoveToShopEntrance), stays on the revealed ground, and turns to face a shop it was
// sent to on arrival. A walk whose path cannot be found ends at once with a log line; one that
// cannot finish ends after 30 s. Main thread only.
#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/tasks/Tasks.h"
#include "mall/input/MallWorldTargets.h"

namespace engine {
class PathFollower;
class AvoidanceAgent;
}

namespace Drevikon::Mall::Population {

class MallPlayerAvatarController final : public engine::Component, public WorldInput::IMallAvatarMover {
public:
    static constexpr float Timeout = 30.0f;
    static constexpr float ClampInset = 0.5f;

    static MallPlayerAvatarController* Instance();

    void MoveTo(glm::vec3 worldPoint) override;
    void MoveToShopEntrance(glm::vec3 entrancePosition, glm::vec3 facingDirection) override;
    // Where a walk to that point actually ends up: clamped into the revealed rectangle and,
    // when that lies in a closed zone or off the walkable grid, the nearest walkable node.
    glm::vec3 ResolveTarget(glm::vec3 worldPoint) const;

    glm::vec3 CurrentDestination() const { return _currentDestination; }
    bool IsMoving() const { return _isMoving; }
    bool LastMoveFailed() const { return _lastMoveFailed; }
    void SetGroundMarker(engine::GameObject* marker);
    void SetMoveSpeed(float speed);

protected:
    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    engine::Task<> arrivalTracker(glm::vec3 facing, bool hasFacing);

    engine::Handle<engine::PathFollower> _pathFollower;
    engine::Handle<engine::AvoidanceAgent> _avoidanceAgent;
    float _moveSpeed = 2.2f;
    engine::Handle<engine::GameObject> _groundMarker;
    float _markerSpinSpeed = 45.0f;
    float _arriveDistance = 0.6f;
    engine::TaskHandle _moveRoutine;
    glm::vec3 _currentDestination{0.0f};
    bool _isMoving = false;
    bool _lastMoveFailed = false;
    bool _isInstance = false;
};

}  // namespace Drevikon::Mall::Population
