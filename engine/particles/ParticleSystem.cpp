/*
 * Keeps a list of live particles and steps it by elapsed time. simulate first ages, moves and
 * drops existing particles, then walks the emission cycle, where bursts and the accumulated rate
 * both go through emit; particles born there first move in the next call. play resets the cycle,
 * stop ends emission while the rest live out, and collectQuads turns the current state into quads
 * without changing it.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/time/Time.h"

namespace engine {

// The generator is seeded once, so a seed changed in the settings afterwards has no effect.
void ParticleSystem::seedIfNeeded() {
    if (_seeded) return;
    _rng.seed(_settings.seed != 0 ? _settings.seed : std::random_device{}());
    _seeded = true;
}

float ParticleSystem::random(Range r) {
    if (r.max <= r.min) return r.min;
    return std::uniform_real_distribution<float>(r.min, r.max)(_rng);
}

void ParticleSystem::awake() {
    if (_settings.playOnAwake) play();
}

void ParticleSystem::update() { simulate(_settings.unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()); }

void ParticleSystem::play() {
    seedIfNeeded();
    if (_playing && _emitting) return;
    _playing = true;
    _emitting = true;
    _time = 0.f;
    _emitDebt = 0.f;
    _nextBurst = 0;
    // Within a cycle _nextBurst only moves forward through the list, so bursts must be in time
    // order.
    std::sort(_settings.bursts.begin(), _settings.bursts.end(), [](const Burst& a, const Burst& b) { return a.time < b.time; });
    // Bursts at time 0 go out with the first frame.
    simulate(0.f);
}

void ParticleSystem::stop(bool clearParticles) {
    _emitting = false;
    if (clearParticles) clear();
    if (_particles.empty()) _playing = false;
}

void ParticleSystem::clear() { _particles.clear(); }

void ParticleSystem::emit(int count) {
    seedIfNeeded();
    constexpr float kDeg = std::numbers::pi_v<float> / 180.f;
    for (int i = 0; i < count && static_cast<int>(_particles.size()) < _settings.maxParticles; ++i) {
        Particle p;
        // With direction 90 and spread 60, half is 30 and angles fall between 60 and 120 degrees.
        float half = std::clamp(_settings.spreadDegrees, 0.f, 360.f) * 0.5f;
        float angle = (_settings.directionDegrees + random({-half, half})) * kDeg;
        glm::vec2 dir(std::cos(angle), std::sin(angle));
        if (_settings.shapeRadius > 0.f) {
            float a = random({0.f, 360.f}) * kDeg;
            // The square root spreads points evenly over the disc: a draw of 0.25 gives half the
            // radius, and that inner disc holds a quarter of the area.
            float r = _settings.shapeRadius * std::sqrt(random({0.f, 1.f}));
            p.position = glm::vec2(std::cos(a), std::sin(a)) * r;
        }
        p.velocity = dir * random(_settings.startSpeed);
        // The floor keeps collectQuads from dividing by zero.
        p.lifetime = std::max(0.001f, random(_settings.startLifetime));
        p.size = random(_settings.startSize);
        _particles.push_back(p);
    }
}

void ParticleSystem::simulate(float dt) {
    dt = std::max(0.f, dt);
    // Age and move what is out.
    for (Particle& p : _particles) {
        p.age += dt;
        p.velocity += _settings.gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });

    if (_playing && _emitting) {
        float duration = std::max(0.001f, _settings.duration);
        float remaining = dt;
        // Walk the cycle, wrapping when looping, so bursts fire once per cycle.
        do {
            // With duration 1, _time 0.9 and dt 0.3, a looping system steps 0.1 to the cycle's
            // end, wraps, then steps 0.2.
            float step = std::min(remaining, duration - _time);
            float end = _time + step;
            while (_nextBurst < _settings.bursts.size() && _settings.bursts[_nextBurst].time <= end) {
                emit(_settings.bursts[_nextBurst].count);
                ++_nextBurst;
            }
            if (step > 0.f) _emitDebt += _settings.emissionRate * step;  // 0 x an endless rate is no number
            if (_emitDebt >= 1.f) {
                // A rate of 10 over 0.25 seconds adds 2.5: two particles go out and 0.5 waits. An
                // infinite debt resets to 0, as infinity minus infinity is not a number. Particles
                // beyond the room left are dropped, not owed.
                const float whole = std::floor(_emitDebt);
                _emitDebt = std::isfinite(whole) ? _emitDebt - whole : 0.f;
                // Compared as floats first: the debt of a huge rate does not fit in an int.
                const int room = std::max(0, _settings.maxParticles - particleCount());
                emit(whole < static_cast<float>(room) ? static_cast<int>(whole) : room);
            }
            _time = end;
            remaining -= step;
            if (_time >= duration) {
                if (!_settings.looping) {
                    _emitting = false;
                    break;
                }
                _time = 0.f;
                _nextBurst = 0;
            }
        } while (remaining > 0.f);
    }
    if (!_emitting && _particles.empty()) _playing = false;
}

void ParticleSystem::collectQuads(std::vector<ParticleQuad>& out) const {
    for (const Particle& p : _particles) {
        float k = std::clamp(p.age / p.lifetime, 0.f, 1.f);
        float sizeMul = _settings.sizeAtStart + (_settings.sizeAtEnd - _settings.sizeAtStart) * k;
        glm::vec4 colorMul = glm::mix(_settings.colorAtStart, _settings.colorAtEnd, k);
        out.push_back({p.position, p.size * sizeMul, _settings.startColor * colorMul});
    }
}

}  // namespace engine
