/*
 * Maps progress to eased progress with one closed formula per curve, and blends between two
 * numbers with the result. evaluate limits its input first, so tween can pass on a raw ratio.
 */
#include "engine/tween/Easing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElastic = 2.f * kPi / 3.f;
constexpr float kElasticInOut = 2.f * kPi / 4.5f;

}  // namespace

float Easing::evaluate(Ease ease, float t) {
    // NaN is caught first because std::clamp would let it through.
    t = std::isnan(t) ? 0.f : std::clamp(t, 0.f, 1.f);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1.f - std::cos(t * kPi / 2.f);
        case Ease::OutSine: return std::sin(t * kPi / 2.f);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1.f) / 2.f;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1.f - (1.f - t) * (1.f - t);
        // The halves meet at 0.5: the second branch gives 1 - 1 / 2 there.
        case Ease::InOutQuad: return t < 0.5f ? 2.f * t * t : 1.f - std::pow(-2.f * t + 2.f, 2.f) / 2.f;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1.f - std::pow(1.f - t, 3.f);
        case Ease::InOutCubic: return t < 0.5f ? 4.f * t * t * t : 1.f - std::pow(-2.f * t + 2.f, 3.f) / 2.f;
        // Dips below 0 early on: t = 0.4 gives about -0.1.
        case Ease::InBack: return (kBack + 1.f) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            float u = t - 1.f;
            return 1.f + (kBack + 1.f) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack:
            return t < 0.5f ? (std::pow(2.f * t, 2.f) * ((kBackInOut + 1.f) * 2.f * t - kBackInOut)) / 2.f
                            : (std::pow(2.f * t - 2.f, 2.f) * ((kBackInOut + 1.f) * (t * 2.f - 2.f) + kBackInOut) + 2.f) / 2.f;
        case Ease::InElastic:
            // The ends are returned directly because the formula misses them slightly: at t = 0 it
            // gives about -0.0005.
            if (t == 0.f || t == 1.f) return t;
            return -std::exp2(10.f * t - 10.f) * std::sin((t * 10.f - 10.75f) * kElastic);
        case Ease::OutElastic:
            if (t == 0.f || t == 1.f) return t;
            return std::exp2(-10.f * t) * std::sin((t * 10.f - 0.75f) * kElastic) + 1.f;
        case Ease::InOutElastic:
            if (t == 0.f || t == 1.f) return t;
            return t < 0.5f ? -(std::exp2(20.f * t - 10.f) * std::sin((20.f * t - 11.125f) * kElasticInOut)) / 2.f
                            : (std::exp2(-20.f * t + 10.f) * std::sin((20.f * t - 11.125f) * kElasticInOut)) / 2.f + 1.f;
    }
    // Reached only by a value outside the enumerators, which then acts as Linear.
    return t;
}

float Easing::tween(Ease ease, float from, float to, float elapsed, float duration) {
    // Elapsed time outside the duration needs no check here: evaluate's clamp gives `from` before
    // the start and `to` after the end.
    float t = duration > 0.f ? elapsed / duration : 1.f;
    return from + (to - from) * evaluate(ease, t);
}

}  // namespace engine
