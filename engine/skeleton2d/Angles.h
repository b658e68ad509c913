#pragma once
// Degrees folded into -180..180, so a turn always takes the short way round.
#include <cmath>

namespace engine::skeleton2d {

inline float wrapDegrees(float degrees) {
    degrees = std::fmod(degrees, 360.f);
    if (degrees > 180.f) degrees -= 360.f;
    if (degrees < -180.f) degrees += 360.f;
    return degrees;
}

}  // namespace engine::skeleton2d
