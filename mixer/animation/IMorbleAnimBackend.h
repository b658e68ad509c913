#pragma once
// What a track or blend handle asks of the player that made it. Handles may outlive their
// player: they hold its life token and read as idle once it is gone.
#include <memory>

namespace Halvane::MorbleMixer3D {

struct AnimPlayParams;
class AnimTrack;
class AnimBlend;

class IMorbleAnimBackend {
public:
    virtual ~IMorbleAnimBackend() = default;

    virtual bool IsPlaying() const = 0;
    virtual bool IsActive(const AnimTrack& track) const = 0;
    virtual float GetTrackDuration(const AnimTrack& track) const = 0;
    virtual float GetTrackProgress(const AnimTrack& track) const = 0;
    virtual void SeekTrack(const AnimTrack& track, float normalizedTime) = 0;
    virtual std::shared_ptr<AnimTrack> MakePendingTrack(std::shared_ptr<AnimPlayParams> data) = 0;
    virtual void AdvanceOnComplete(bool fireCallbacks) = 0;
    virtual bool IsBlendActive(const AnimBlend& blend) const = 0;
    virtual void StopBlend(const AnimBlend& blend) = 0;
};

}  // namespace Halvane::MorbleMixer3D
