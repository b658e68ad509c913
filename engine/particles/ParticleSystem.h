#pragma once
// A small 2D particle system: particles are emitted at a rate and in bursts, fly out from
// the emitter at a random speed inside a spread of directions, fall with gravity, and change
// size and colour over their life. Positions are in the emitter's own units (y up), so the
// same system serves the interface (see ui::UIParticles) or any quad renderer.
#include <cstdint>
#include <random>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {

struct ParticleQuad {
    glm::vec2 center{0.f};
    float size = 0.f;
    glm::vec4 color{1.f};
};

class ParticleSystem : public Component {
public:
    struct Range {
        float min = 0.f;
        float max = 0.f;
    };
    struct Burst {
        float time = 0.f;  // seconds into each cycle
        int count = 0;
    };
    struct Settings {
        float duration = 1.f;  // one cycle; bursts repeat per cycle when looping
        bool looping = true;
        bool playOnAwake = true;
        bool unscaledTime = false;
        Range startLifetime{1.f, 1.f};
        Range startSpeed{100.f, 100.f};
        Range startSize{10.f, 10.f};
        glm::vec4 startColor{1.f};
        // Multipliers at the start and end of each particle's life, blended linearly.
        float sizeAtStart = 1.f;
        float sizeAtEnd = 1.f;
        glm::vec4 colorAtStart{1.f};
        glm::vec4 colorAtEnd{1.f};
        glm::vec2 gravity{0.f};  // units per second squared
        float emissionRate = 10.f;  // particles per second
        std::vector<Burst> bursts;
        float directionDegrees = 90.f;  // 90 is up
        float spreadDegrees = 360.f;    // full spread around the direction
        float shapeRadius = 0.f;        // emit from a disc of this radius
        int maxParticles = 1000;
        uint32_t seed = 0;  // 0 draws a random seed
    };

    ParticleSystem() = default;
    explicit ParticleSystem(Settings settings) : _settings(std::move(settings)) {}

    Settings& settings() { return _settings; }
    const Settings& settings() const { return _settings; }

    void play();
    // Stops emitting; the particles already out live their lives unless cleared too.
    void stop(bool clearParticles = false);
    void clear();
    // Emits at once, whether playing or not.
    void emit(int count);

    bool isPlaying() const { return _playing; }
    bool isEmitting() const { return _playing && _emitting; }
    int particleCount() const { return static_cast<int>(_particles.size()); }

    // Advances by dt seconds (update() does this with the frame time).
    void simulate(float dt);
    void collectQuads(std::vector<ParticleQuad>& out) const;

protected:
    void awake() override;
    void update() override;

private:
    struct Particle {
        glm::vec2 position{0.f};
        glm::vec2 velocity{0.f};
        float age = 0.f;
        float lifetime = 1.f;
        float size = 1.f;
    };
    float random(Range r);
    void seedIfNeeded();

    Settings _settings;
    // Not saved: the running simulation.
    std::vector<Particle> _particles;
    bool _playing = false;
    bool _emitting = false;
    float _time = 0.f;  // into the current cycle
    float _emitDebt = 0.f;
    size_t _nextBurst = 0;
    std::mt19937 _rng;
    bool _seeded = false;
};

}  // namespace engine
