/*
 * Moves the fog over a zone in three ways: an idle bob and turn each frame, an instant switch
 * between fogged and cleared, and a timed dissolve run as a task. The idle motion and the reset
 * both work from the position and scale captured in awake, so awake must come first. While the
 * dissolving flag is set, update leaves the clouds to the task, since both write the same
 * transform. The puff component runs on its own clock and destroys its own object.
 */
#include "mall/fog/MallZoneFogVeil.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/BoxCollider.h"
#include "engine/random/Random.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/tasks/Awaiters.h"
#include "engine/time/Time.h"

namespace Drevikon::Mall {

namespace {
constexpr float Anticipation = 0.15f;
constexpr float Swell = 1.1f;
constexpr float SwellRise = 0.4f;
constexpr float Sink = 2.0f;
}  // namespace

// Depends on its arguments alone, so a pose can be computed without a veil. The two phases meet at
// scale 1.1 and rise 0.4, which avoids a jump between them. A duration of 0 gives the end pose at
// once: scale 0, rise -2.
MallZoneFogVeil::DissolvePose MallZoneFogVeil::DissolvePoseAt(float elapsed, float duration) {
    const float anticipation = Anticipation * duration;
    if (elapsed < anticipation) {
        const float t = std::clamp(elapsed / anticipation, 0.0f, 1.0f);
        return {1.0f + (Swell - 1.0f) * t, SwellRise * t};
    }
    const float rest = duration - anticipation;
    const float u = rest > 0.0f ? (elapsed - anticipation) / rest : 1.0f;
    // Cubing makes the collapse start slowly and speed up. With 0.9 s at elapsed 0.5175, u is 0.5
    // and t is 0.125, giving scale 0.9625 and rise 0.1.
    const float t = std::clamp(u * u * u, 0.0f, 1.0f);
    return {Swell * (1.0f - t), SwellRise + (-Sink - SwellRise) * t};
}

void MallZoneFogVeil::Initialize(std::string zoneId, std::string poofTemplate) {
    _zoneId = std::move(zoneId);
    if (!poofTemplate.empty()) _unlockPoofVfxPrefab = std::move(poofTemplate);
}

void MallZoneFogVeil::awake() {
    if (!_cloudsRoot.lock()) {
        engine::GameObject* clouds = gameObject().find(CloudsName);
        _cloudsRoot = (clouds ? *clouds : gameObject()).handle();
    }
    auto* clouds = _cloudsRoot.lock();
    _cloudsInitialLocalPos = clouds->transform().localPosition();
    _cloudsInitialScale = clouds->transform().localScale();
    _phaseOffset = engine::Random::range(0.0f, 2.0f * std::numbers::pi_v<float>);
    if (!_fogCollider.lock())
        if (auto* collider = gameObject().get<engine::BoxCollider>()) _fogCollider = collider->handleAs<engine::BoxCollider>();
}

void MallZoneFogVeil::SetInstantState(bool isRevealed) {
    _dissolveCoroutine.cancel();
    _isDissolving = false;
    auto* collider = _fogCollider.lock();
    if (isRevealed) {
        if (collider) collider->setEnabled(false);
        gameObject().setActive(false);
        return;
    }
    // A finished dissolve leaves the object inactive, its collider off and the clouds shrunk and
    // sunk, so each of these has to be put back.
    gameObject().setActive(true);
    if (auto* clouds = _cloudsRoot.lock()) {
        clouds->transform().setLocalScale(_cloudsInitialScale);
        clouds->transform().setLocalPosition(_cloudsInitialLocalPos);
    }
    if (collider) collider->setEnabled(true);
}

void MallZoneFogVeil::update() {
    if (_isDissolving) return;
    auto* clouds = _cloudsRoot.lock();
    if (!clouds) return;
    const float t = static_cast<float>(engine::Time::time());
    // Offset from the captured position, not the current one, so the bob cannot drift. At
    // frequency 0.75 a full cycle takes about 8.4 s.
    clouds->transform().setLocalPosition(_cloudsInitialLocalPos +
                                         glm::vec3(0.0f, _bobAmplitude * std::sin(t * _bobFrequency + _phaseOffset), 0.0f));
    const glm::quat spin = glm::angleAxis(glm::radians(_rotationSpeed * engine::Time::deltaTime()), glm::vec3(0, 1, 0));
    clouds->transform().setRotation(spin * clouds->transform().rotation());
}

// The callback also runs when nothing is started. For a veil already dissolving that means at
// once, before the running dissolve ends.
void MallZoneFogVeil::Dissolve(std::function<void()> onComplete) {
    if (!gameObject().activeInHierarchy() || _isDissolving) {
        if (onComplete) onComplete();
        return;
    }
    _isDissolving = true;
    if (auto* collider = _fogCollider.lock()) collider->setEnabled(false);
    if (!_unlockPoofVfxPrefab.empty() && engine::Templates::has(_unlockPoofVfxPrefab))
        if (auto* puff = engine::Templates::instantiate(_unlockPoofVfxPrefab)) {
            puff->transform().setPosition(transform().position() + glm::vec3(0.0f, 1.5f, 0.0f));
            puff->transform().setRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        }
    _dissolveCoroutine = engine::Tasks::run(dissolveRoutine(std::move(onComplete)), handle());
}

engine::Task<> MallZoneFogVeil::dissolveRoutine(std::function<void()> onComplete) {
    auto* clouds = _cloudsRoot.lock();
    const glm::vec3 startScale = clouds ? clouds->transform().localScale() : glm::vec3(1.0f);
    const glm::vec3 startPos = clouds ? clouds->transform().localPosition() : glm::vec3(0.0f);
    const float anticipation = Anticipation * _dissolveDuration;
    const float rest = _dissolveDuration - anticipation;
    // Locks the clouds on each call because they may have gone between frames. The start pose is
    // the current one, so the dissolve continues from wherever the bob was.
    auto apply = [&](float elapsed) {
        const DissolvePose pose = DissolvePoseAt(elapsed, _dissolveDuration);
        if (auto* c = _cloudsRoot.lock()) {
            c->transform().setLocalScale(startScale * pose.scale);
            c->transform().setLocalPosition(startPos + glm::vec3(0.0f, pose.rise, 0.0f));
        }
    };
    float elapsed = 0.0f;
    while (elapsed < anticipation) {
        elapsed += engine::Time::deltaTime();
        apply(std::min(elapsed, anticipation));
        co_await engine::nextFrame();
    }
    // Counts from zero again, so time a long frame overshot in the swell is dropped and the
    // collapse still plays in full.
    float collapse = 0.0f;
    while (collapse < rest) {
        collapse += engine::Time::deltaTime();
        apply(anticipation + std::min(collapse, rest));
        co_await engine::nextFrame();
    }
    if (auto* c = _cloudsRoot.lock()) c->transform().setLocalScale(glm::vec3(0.0f));
    // The state is settled before the callback, which comes last so that it may remove the veil.
    _isDissolving = false;
    gameObject().setActive(false);
    if (onComplete) onComplete();
}

void MallFogPuff::start() { _startScale = transform().localScale(); }

void MallFogPuff::update() {
    _elapsed += engine::Time::deltaTime();
    const float t = std::min(1.0f, _elapsed / Lifetime);
    // Growth towards 2.5 times the size is multiplied by a fade that reaches zero at t = 1. At t =
    // 0.5 the factor is 1.75 * 0.75, about 1.31.
    transform().setLocalScale(_startScale * (1.0f + 1.5f * t) * (1.0f - t * t));
    if (_elapsed >= Lifetime) gameObject().destroy();
}

}  // namespace Drevikon::Mall
