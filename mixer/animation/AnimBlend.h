#pragma once
// A one-dimensional blend of clips by a speed parameter: each point holds a clip and a
// threshold; the two points around Speed share the weight.
#include <memory>
#include <string>
#include <vector>

#include "mixer/animation/IMorbleAnimBackend.h"

namespace Halvane::MorbleMixer3D {

class AnimBlend {
public:
    struct Point {
        std::string ClipName;
        float Threshold = 0.f;
        std::string StateName;  // the clip name
        float Length = 0.f;     // of the clip in seconds, read when the blend is built
    };

    // Points are taken sorted by ascending threshold.
    AnimBlend(IMorbleAnimBackend* backend, std::weak_ptr<void> backendLife, std::vector<Point> points, float speed);

    const std::vector<Point>& Points() const { return _points; }
    // One weight per point, rewritten by ComputeWeights.
    const std::vector<float>& Weights() const { return _weights; }
    // Speed at or below the first threshold weighs the first point fully, at or above the last
    // the last; between, the first pair of neighbours around it shares the weight linearly.
    void ComputeWeights();

    bool IsActive() const;
    void Stop();

    // The blend parameter (readable and writable).
    float Speed = 0.f;

private:
    IMorbleAnimBackend* backend() const { return _backendLife.expired() ? nullptr : _backend; }

    IMorbleAnimBackend* _backend;
    std::weak_ptr<void> _backendLife;
    std::vector<Point> _points;
    std::vector<float> _weights;
};

}  // namespace Halvane::MorbleMixer3D
