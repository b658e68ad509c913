/*
 * Turns a speed into clip weights and passes activity queries and stops on to the animation
 * backend. Weights follow Speed only when ComputeWeights is called.
 */
#include "mixer/animation/AnimBlend.h"

#include <algorithm>

namespace Halvane::MorbleMixer3D {

AnimBlend::AnimBlend(IMorbleAnimBackend* backend, std::weak_ptr<void> backendLife, std::vector<Point> points,
                     float speed)
    : Speed(speed), _backend(backend), _backendLife(std::move(backendLife)), _points(std::move(points)),
      _weights(_points.size(), 0.f) {}

// A NaN speed matches no branch and leaves all weights at 0.
void AnimBlend::ComputeWeights() {
    std::fill(_weights.begin(), _weights.end(), 0.f);
    const size_t n = _points.size();
    if (n == 0) return;
    if (n == 1) {
        _weights[0] = 1.f;
        return;
    }
    const float s = Speed;
    if (s <= _points.front().Threshold) {
        _weights.front() = 1.f;
        return;
    }
    if (s >= _points.back().Threshold) {
        _weights.back() = 1.f;
        return;
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        const float low = _points[i].Threshold, high = _points[i + 1].Threshold;
        // Thresholds 0, 2, 6 at speed 3 give t = 0.25 and weights 0, 0.75, 0.25. A speed exactly
        // on a threshold stops at the lower pair with t = 1.
        if (low <= s && s <= high) {
            const float span = high - low;
            const float t = span > 0.f ? (s - low) / span : 0.f;
            _weights[i] = 1.f - t;
            _weights[i + 1] = t;
            return;
        }
    }
}

bool AnimBlend::IsActive() const {
    const IMorbleAnimBackend* b = backend();
    return b && b->IsBlendActive(*this);
}

// Does nothing once the backend's life token has expired.
void AnimBlend::Stop() {
    if (IMorbleAnimBackend* b = backend()) b->StopBlend(*this);
}

}  // namespace Halvane::MorbleMixer3D
