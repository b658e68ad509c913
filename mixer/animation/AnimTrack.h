#pragma once
// The handle of one requested play. Its reads ask the player that made it; once that player
// is gone the track reads as idle (not playing, no duration, no progress).
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "mixer/animation/AnimPlayParams.h"
#include "mixer/animation/IMorbleAnimBackend.h"

namespace Halvane::MorbleMixer3D {

class AnimTrack {
public:
    AnimTrack(IMorbleAnimBackend* backend, std::weak_ptr<void> backendLife, std::string stateName,
              std::shared_ptr<AnimPlayParams> params);

    const std::shared_ptr<AnimPlayParams>& Params() const { return _params; }
    const std::string& ClipName() const { return _params->ClipName; }
    bool Loop() const { return _params->Loop; }
    const std::string& StateName() const { return _params->StateName; }
    // The player's own name for what plays; for the graph player, the clip name.
    const std::string& InternalStateName() const { return _stateName; }

    bool IsPlaying() const;
    float Duration() const;
    float Progress() const;
    void SetProgress(float normalizedTime);

    // Stores `data` as the one follow-up (replacing an earlier one) and returns a pending
    // handle for it, which never itself plays.
    std::shared_ptr<AnimTrack> Queue(std::shared_ptr<AnimPlayParams> data);
    std::shared_ptr<AnimTrack> Queue(std::string_view clipName, std::string_view stateName = {}, bool loop = false,
                                     std::function<void()> onComplete = {});
    // Completes this track now (callbacks run) when it is the one playing; else nothing.
    void Complete();

    // The follow-up played when this track completes (readable and writable).
    std::shared_ptr<AnimPlayParams> QueuedNext;

private:
    IMorbleAnimBackend* backend() const { return _backendLife.expired() ? nullptr : _backend; }

    IMorbleAnimBackend* _backend;
    std::weak_ptr<void> _backendLife;
    std::string _stateName;
    std::shared_ptr<AnimPlayParams> _params;
};

}  // namespace Halvane::MorbleMixer3D
