#pragma once
// Layered idle "mix" animations on tracks 1 to 7 (one per part) that play while track 0
// idles: at start every part's "action/mix/<part>-animation" is queued looping; whenever
// track 0 starts "action/idle/normal" the "action/mix/normal-<part>-animation" tracks are
// queued, and any other start on track 0 mixes those tracks out over 0.1 s.
#include "engine/skeleton2d/SkeletonAnimation.h"
#include "mixer/mixer2d/engine/IAutoBlendAnimController.h"

namespace Halvane::MorbleMixer::Engine {

class AutoBlendAnimController final : public IAutoBlendAnimController {
public:
    // Listens to the figure's track starts (its state's onStart) from now on.
    explicit AutoBlendAnimController(engine::skeleton2d::SkeletonAnimation& skeletonAnimation);
    void Start() override;
    void HandleEvent(engine::skeleton2d::TrackEntry& trackEntry) override;

    engine::skeleton2d::SkeletonAnimation* skeletonAnimation;
    bool isIdle = false;
};

}  // namespace Halvane::MorbleMixer::Engine
