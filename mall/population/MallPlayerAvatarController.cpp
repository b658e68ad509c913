/*
 * Sends the player's avatar to a chosen point and watches the walk until it ends. MoveTo turns the
 * raw point into a target through ResolveTarget, hands it to the path follower and starts
 * arrivalTracker, a coroutine that looks at the follower frame by frame and keeps _isMoving and
 * _lastMoveFailed up to date. MoveToShopEntrance does the same with a facing to turn to at the
 * end. The follower is held by handle and locked at each use, so its removal ends a walk instead
 * of leaving a dangling pointer.
 */
#include "mall/population/MallPlayerAvatarController.h"

#include <cmath>
#include <cstdio>

#include <glm/gtc/quaternion.hpp>

#include "engine/log/Log.h"
#include "engine/nav/AvoidanceAgent.h"
#include "engine/nav/PathFollower.h"
#include "engine/nav/Pathfinder.h"
#include "engine/scene/Transform.h"
#include "engine/tasks/Awaiters.h"
#include "engine/time/Time.h"
#include "mall/navigation/MallWandererAgent.h"
#include "mall/zones/MallZoneService.h"

namespace Drevikon::Mall::Population {

namespace {
MallPlayerAvatarController* g_instance = nullptr;

// Leaves out the height, since walk targets lie at y = 0: (1.5, 0, -2) becomes "(1.50, -2.00)".
std::string point(const glm::vec3& p) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f)", static_cast<double>(p.x), static_cast<double>(p.z));
    return buffer;
}
}  // namespace

MallPlayerAvatarController* MallPlayerAvatarController::Instance() { return g_instance; }

void MallPlayerAvatarController::awake() {
    // A second avatar gives up its whole object and returns before it touches g_instance or the
    // follower.
    if (g_instance && g_instance != this) {
        engine::Log::warning("[MallPlayerAvatar] Ya existe una instancia. Se destruye la duplicada.");
        gameObject().destroy();
        return;
    }
    g_instance = this;
    _isInstance = true;
    auto& follower = gameObject().getOrAdd<engine::PathFollower>();
    auto& avoidance = gameObject().getOrAdd<engine::AvoidanceAgent>();
    _pathFollower = follower.handleAs<engine::PathFollower>();
    _avoidanceAgent = avoidance.handleAs<engine::AvoidanceAgent>();
    follower.enableRotation = true;
    follower.maxSpeed = _moveSpeed;
    follower.endReachedDistance = _arriveDistance;
    follower.rotationSpeed = 480.0f;
    follower.slowdownDistance = 0.7f;
    follower.autoRepath = true;
    follower.canMove = true;
    avoidance.radius = 0.5f;
    avoidance.height = 1.2f;
    avoidance.maxNeighbours = 8;
    avoidance.priority = 1.0f;
    // Until the first walk, the destination is the spot it stands on rather than the origin.
    _currentDestination = transform().position();
}

void MallPlayerAvatarController::onDestroy() {
    // A duplicate being destroyed must not clear the pointer to the avatar that stays.
    if (g_instance == this) g_instance = nullptr;
}

void MallPlayerAvatarController::SetGroundMarker(engine::GameObject* marker) {
    _groundMarker = marker ? marker->handle() : engine::Handle<engine::GameObject>{};
}

void MallPlayerAvatarController::SetMoveSpeed(float speed) {
    _moveSpeed = speed;
    if (auto* follower = _pathFollower.lock()) follower->maxSpeed = speed;
}

glm::vec3 MallPlayerAvatarController::ResolveTarget(glm::vec3 p) const {
    auto* zones = MallZoneService::Instance();
    if (zones && zones->HasRevealedArea()) p = zones->ClampToRevealedArea(p, ClampInset);
    p.y = 0.0f;
    // The revealed rectangle may hold closed zones: those are fog, not ground.
    const bool closed = zones && zones->HasRevealedArea() && !zones->IsPositionRevealed(p);
    // One graph that is walkable at p is enough. Without an active pathfinder, or when it has no
    // nearest node, the clamped point is returned as it stands.
    if (auto* system = engine::Pathfinder::active()) {
        bool walkable = false;
        for (const auto& graph : system->graphs()) walkable = walkable || graph->walkableAt(p);
        if (closed || !walkable)
            if (auto node = system->nearest(p)) p = {node->position.x, 0.0f, node->position.z};
    }
    return p;
}

void MallPlayerAvatarController::MoveTo(glm::vec3 worldPoint) {
    const glm::vec3 target = ResolveTarget(worldPoint);
    _currentDestination = target;
    if (auto* follower = _pathFollower.lock()) {
        // A failed walk leaves canMove off, so a new walk has to switch it on again.
        follower->canMove = true;
        follower->setDestination(target);
        if (engine::Pathfinder::active()) follower->searchPath();
    }
    // The old tracker goes first: left running, it could clear _isMoving in the middle of the new
    // walk.
    _moveRoutine.cancel();
    _moveRoutine = engine::Tasks::run(arrivalTracker({}, false), handle());
}

void MallPlayerAvatarController::MoveToShopEntrance(glm::vec3 entrance, glm::vec3 facing) {
    MoveTo(entrance);
    // MoveTo has just started a tracker without a facing; it is swapped for one that has it, so
    // that a single tracker runs.
    _moveRoutine.cancel();
    _moveRoutine = engine::Tasks::run(arrivalTracker(facing, true), handle());
}

engine::Task<> MallPlayerAvatarController::arrivalTracker(glm::vec3 facing, bool hasFacing) {
    _isMoving = true;
    _lastMoveFailed = false;
    // Waiting for the first search uses up none of Timeout, which starts counting below.
    while (auto* follower = _pathFollower.lock()) {
        if (!follower->pathPending()) break;
        co_await engine::nextFrame();
    }
    float elapsed = 0.0f;
    while (elapsed < Timeout) {
        auto* follower = _pathFollower.lock();
        if (!follower) break;
        // A repath can make the path pending again during the walk. Its state is not judged then,
        // but the time still counts.
        if (!follower->pathPending()) {
            if (follower->reachedDestination()) break;
            if (follower->pathFailed() || !engine::Pathfinder::active()) {
                _lastMoveFailed = true;
                engine::Log::warning("[MallPlayerAvatar] Sin camino hasta " + point(_currentDestination) + ": " +
                                     (follower->pathError().empty() ? std::string("no hay sistema de caminos")
                                                                    : follower->pathError()) +
                                     ". Se cancela el desplazamiento.");
                follower->canMove = false;
                break;
            }
        }
        elapsed += engine::Time::deltaTime();
        co_await engine::nextFrame();
    }
    _isMoving = false;
    // The squared horizontal length is tested, so a facing such as (0, 1, 0), which has no
    // direction on the ground, causes no turn.
    if (hasFacing && !_lastMoveFailed && facing.x * facing.x + facing.z * facing.z > 0.001f)
        co_await Navigation::TurnTowards(gameObject().handle(), facing, 0.35f);
}

void MallPlayerAvatarController::update() {
    glm::vec3 p = transform().position();
    if (std::abs(p.y) > 0.001f) {
        p.y = 0.0f;
        transform().setPosition(p);
    }
    if (auto* marker = _groundMarker.lock(); marker && _markerSpinSpeed > 0.01f) {
        // Scaled by frame time: 45 degrees a second gives 0.9 degrees in a 0.02 s frame, and a
        // full turn in 8 s.
        const glm::quat spin =
            glm::angleAxis(glm::radians(_markerSpinSpeed * engine::Time::deltaTime()), glm::vec3(0, 1, 0));
        marker->transform().setRotation(spin * marker->transform().rotation());
    }
}

}  // namespace Drevikon::Mall::Population
