/*
 * Stores a building model's identity and pivots and plays its bounce. PlayBounceEffect starts the
 * Bounce coroutine on the visual root and keeps its task handle, which tells whether one is still
 * running.
 */
#include "mall/plots/MallBuildingView.h"

#include <cmath>
#include <numbers>

#include <glm/glm.hpp>

#include "engine/scene/Transform.h"
#include "engine/tasks/Awaiters.h"
#include "engine/time/Time.h"

namespace Drevikon::Mall {

namespace {

// Null becomes an empty handle, for which the pivot getters return the view's own object.
engine::Handle<engine::GameObject> handleOf(engine::GameObject* object) {
    return object ? object->handle() : engine::Handle<engine::GameObject>{};
}

engine::Task<> Bounce(engine::Handle<engine::GameObject> target) {
    auto* start = target.lock();
    if (!start) co_return;
    const glm::vec3 original = start->transform().localScale();
    float elapsed = 0.0f;
    while (elapsed < MallBuildingView::BounceDuration) {
        elapsed += engine::Time::deltaTime();
        // Half a sine wave, 0 at both ends and 1 in the middle: at 0.175 s a scale of (2, 2, 2)
        // becomes (1.76, 2.5, 1.76).
        const float s = std::sin(std::numbers::pi_v<float> * elapsed / MallBuildingView::BounceDuration);
        auto* t = target.lock();
        if (!t) co_return;
        t->transform().setLocalScale({original.x * (1.0f - 0.12f * s), original.y * (1.0f + 0.25f * s),
                                      original.z * (1.0f - 0.12f * s)});
        co_await engine::nextFrame();
    }
    // The last step can run past the duration and leave the scale slightly off, so the scale read
    // at the start is put back exactly.
    if (auto* t = target.lock()) t->transform().setLocalScale(original);
}

}  // namespace

void MallBuildingView::Initialize(std::string buildingId, int level, engine::GameObject* doorPivot,
                                  engine::GameObject* roofPivot, engine::GameObject* vfxPivot,
                                  engine::GameObject* visualRoot) {
    _buildingId = std::move(buildingId);
    _level = level;
    _doorEntrancePivot = handleOf(doorPivot);
    _roofUIPivot = handleOf(roofPivot);
    _vfxSpawnPivot = handleOf(vfxPivot);
    _visualRoot = handleOf(visualRoot);
}

void MallBuildingView::PlayBounceEffect() {
    if (!gameObject().activeInHierarchy()) return;
    // A second bounce while one runs is ignored, so bounces never compound the scale.
    if (_bounce.isRunning()) return;
    _bounce = engine::Tasks::run(Bounce(VisualRoot().handle()), handle());
}

}  // namespace Drevikon::Mall
