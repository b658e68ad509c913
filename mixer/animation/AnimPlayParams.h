#pragma once
// One request to play a clip. Shared by pointer: a track keeps the very object it was
// played with.
#include <functional>
#include <string>

namespace Halvane::MorbleMixer3D {

struct AnimPlayParams {
    std::string ClipName;   // required
    std::string StateName;  // carried along and reported; not used for lookup
    bool Loop = false;      // loop for ever, or stop at the clip's end and complete
    float Fade = -1.f;      // cross-fade seconds; negative: the player's own Fade
    float TimeScale = 1.f;  // multiplied by the player's TimeScale
    float NormalizedStart = 0.f;  // start at this share of the clip when above 0
    float StartTime = 0.f;        // else at these seconds when above 0
    std::function<void()> OnComplete;
};

}  // namespace Halvane::MorbleMixer3D
