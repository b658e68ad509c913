#pragma once
// The fog over one closed zone: its clouds bob and turn slowly while it waits, and when the
// zone opens it swells a little, then collapses and sinks away (0.9 s by default), leaves a
// puff behind and is gone.
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/tasks/Tasks.h"

namespace engine {
class BoxCollider;
}

namespace Drevikon::Mall {

class MallZoneFogVeil final : public engine::Component {
public:
    static constexpr const char* CloudsName = "Clouds_Cluster";

    // The dissolve's look after `elapsed` seconds: the clouds' scale factor and their rise
    // above the start (negative: sunk), for a veil of that duration.
    struct DissolvePose {
        float scale;
        float rise;
    };
    static DissolvePose DissolvePoseAt(float elapsed, float duration);

    void Initialize(std::string zoneId, std::string poofTemplate);
    void SetInstantState(bool isRevealed);
    void Dissolve(std::function<void()> onComplete);

    const std::string& ZoneId() const { return _zoneId; }
    bool IsDissolving() const { return _isDissolving; }
    float DissolveDuration() const { return _dissolveDuration; }
    engine::GameObject* Clouds() const { return _cloudsRoot.lock(); }

protected:
    void awake() override;
    void update() override;

private:
    engine::Task<> dissolveRoutine(std::function<void()> onComplete);

    std::string _zoneId;
    float _bobFrequency = 0.75f;
    float _bobAmplitude = 0.25f;
    float _rotationSpeed = 2.0f;
    engine::Handle<engine::GameObject> _cloudsRoot;
    std::string _unlockPoofVfxPrefab;
    float _dissolveDuration = 0.9f;
    engine::Handle<engine::BoxCollider> _fogCollider;
    glm::vec3 _cloudsInitialLocalPos{0.0f};
    glm::vec3 _cloudsInitialScale{1.0f};
    float _phaseOffset = 0.0f;
    bool _isDissolving = false;
    engine::TaskHandle _dissolveCoroutine;
};

// A puff effect that removes its own object once it has played.
class MallFogPuff final : public engine::Component {
public:
    static constexpr float Lifetime = 0.8f;

protected:
    void start() override;
    void update() override;

private:
    float _elapsed = 0.0f;
    glm::vec3 _startScale{1.0f};
};

}  // namespace Drevikon::Mall
