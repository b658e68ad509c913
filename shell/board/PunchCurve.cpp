/*
 * Plays the punch as a small state machine: each Advance adds the frame's time and turns the
 * phase's progress into a scale.
 */
#include "shell/board/PunchCurve.h"

#include <algorithm>

namespace Drevikon::Board::Feedback {

namespace {
// A zero or negative duration becomes 0.01 s, so the divisions by it stay finite.
float seconds(float ms) { return std::max(0.01f, ms / 1000.0f); }
}  // namespace

PunchCurve::PunchCurve(Settings settings) : _settings(settings) {}

float PunchCurve::Advance(float dt) {
    const Settings& s = _settings;
    if (_phase == Phase::Grow) {
        const float d = seconds(s.growDurationMs);
        if (_elapsed < d) {
            _elapsed += dt;
            const float t = std::clamp(_elapsed / d, 0.0f, 1.0f);
            const float e = 1.0f - (1.0f - t) * (1.0f - t);
            return s.initialScale + (s.overshootScale - s.initialScale) * e;
        }
        // No return here: the same call goes on with the first step of the settle.
        _phase = Phase::Settle;
        _elapsed = 0.0f;
    }
    if (_phase == Phase::Settle) {
        const float d = seconds(s.settleDurationMs);
        if (_elapsed < d) {
            _elapsed += dt;
            const float t = std::clamp(_elapsed / d, 0.0f, 1.0f);
            // With the default scales, t = 0.25 gives 1.25 - 0.30 * 0.5 = 1.10.
            if (t < 0.5f) return s.overshootScale + (s.undershootScale - s.overshootScale) * 2.0f * t;
            return s.undershootScale + (s.finalScale - s.undershootScale) * std::clamp(2.0f * (t - 0.5f), 0.0f, 1.0f);
        }
        _phase = Phase::Done;
    }
    return s.finalScale;
}

}  // namespace Drevikon::Board::Feedback
