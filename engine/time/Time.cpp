/*
 * Keeps one shared frame state and derives the scaled, unscaled and real times from an installed
 * clock. beginFrame takes a single clock reading and updates all of them; the getters return what
 * it stored, so values stay the same throughout a frame.
 */
#include "engine/time/Time.h"

#include <algorithm>

#include "engine/globals/GlobalResets.h"

namespace engine {
namespace {

struct TimeState {
    std::shared_ptr<IClock> clock = std::make_shared<SystemClock>();
    double lastReading = 0.0;
    bool started = false;
    float delta = 0.f;
    float unscaledDelta = 0.f;
    double time = 0.0;
    double unscaledTime = 0.0;
    double realDelta = 0.0;
    double realTime = 0.0;
    int64_t frames = 0;
    float scale = 1.f;
    float maxDelta = 1.f / 3.f;
};

TimeState& state() {
    static TimeState s;
    return s;
}

}  // namespace

float Time::deltaTime() { return state().delta; }
float Time::unscaledDeltaTime() { return state().unscaledDelta; }
double Time::time() { return state().time; }
double Time::unscaledTime() { return state().unscaledTime; }
double Time::realDeltaTime() { return state().realDelta; }
double Time::realTime() { return state().realTime; }
int64_t Time::frameCount() { return state().frames; }
float Time::timeScale() { return state().scale; }
void Time::setTimeScale(float scale) { state().scale = std::max(0.f, scale); }
float Time::maximumDeltaTime() { return state().maxDelta; }
void Time::setMaximumDeltaTime(float seconds) { state().maxDelta = std::max(0.f, seconds); }
int64_t Time::utcUnixMilliseconds() { return state().clock->utcUnixMilliseconds(); }

// Rounds down before 1970 too: -1 ms gives -1 s, where plain division would give 0.
int64_t Time::utcUnixSeconds() {
    int64_t ms = utcUnixMilliseconds();
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

IClock& Time::clock() { return *state().clock; }

void Time::setClock(std::shared_ptr<IClock> clock) {
    auto& s = state();
    // Replaces the whole state, so the time scale and maximum step return to their defaults as
    // well.
    s = TimeState{};
    if (clock) s.clock = std::move(clock);
    // The first frame steps from the moment the clock is installed.
    s.lastReading = s.clock->monotonicSeconds();
    s.started = true;
}

void Time::beginFrame() {
    auto& s = state();
    double now = s.clock->monotonicSeconds();
    // Without a prior setClock the first frame has no earlier reading and steps by 0.
    const double real = std::max(0.0, s.started ? now - s.lastReading : 0.0);
    s.started = true;
    s.lastReading = now;
    s.realDelta = real;
    s.realTime += real;
    // A 2 s stall with a 0.5 s maximum and scale 2 adds 2 to realTime, 0.5 to unscaledTime and 1
    // to time.
    const double step = std::min(real, static_cast<double>(s.maxDelta));
    s.unscaledDelta = static_cast<float>(step);
    s.delta = static_cast<float>(step * s.scale);
    s.unscaledTime += step;
    s.time += step * s.scale;
    ++s.frames;
}

}  // namespace engine

namespace {
// The null clock makes the reset install a fresh SystemClock.
[[maybe_unused]] const bool kResetRegistered =
    engine::GlobalResets::add(engine::ResetStage::Settings, "engine::Time", [] { engine::Time::setClock(nullptr); });
}  // namespace
