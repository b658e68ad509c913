#pragma once
// Layered idle "mix" animations on tracks 1 to 7 (one per part) that play while track 0
// idles: at start every part's "action/mix/<part>-animation" is queued looping; whenever
// track 0 starts "action/idle/normal" the "action/mix/normal-<part>-animation" tracks are
// queued, and any other start on track 0 mixes those tracks out over 0.1 s.
#include <string>

#include "engine/skeleton2d/SkeletonAnimation.h"
#include "mixer/mixer2d/engine/IAutoBlendAnimController.h"

namespace Halvane::MorbleMixer::Engine {

class AutoBlendAnimController final : public IAutoBlendAnimController {
public:
    // Listens to the figure's track starts (its state's onStart) from now on.
    explicit AutoBlendAnimController(engine::skeleton2d::SkeletonAnimation& skeletonAnimation);
    void Start() override;
    void HandleEvent(engine::skeleton2d::TrackEntry& trackEntry) override;

    // The parts that have mix tracks (tracks 1 to PartCount) and their animations' names.
    static constexpr int PartCount = 7;
    static std::string StartMixName(int part);
    static std::string IdleMixName(int part);
    // Queues, looping, every part's start mix that the data holds on its track.
    static void QueueStartMixes(engine::skeleton2d::AnimationState& state, const engine::skeleton2d::SkeletonData* data);

    engine::skeleton2d::SkeletonAnimation* skeletonAnimation;
    bool isIdle = false;
};

}  // namespace Halvane::MorbleMixer::Engine
