#pragma once
// One request to play a clip. Shared by pointer: a track keeps the very object it was
// played with.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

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

    // A request with the player's fade and a time scale of 1.
    static std::shared_ptr<AnimPlayParams> Of(std::string_view clipName, std::string_view stateName, bool loop,
                                              std::function<void()> onComplete) {
        auto data = std::make_shared<AnimPlayParams>();
        data->ClipName = std::string(clipName);
        data->StateName = std::string(stateName);
        data->Loop = loop;
        data->OnComplete = std::move(onComplete);
        return data;
    }
};

}  // namespace Halvane::MorbleMixer3D
