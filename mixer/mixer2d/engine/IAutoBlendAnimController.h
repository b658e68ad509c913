#pragma once
// Layered idle "mix" animations on the tracks above track 0, one per part, that play while
// track 0 idles.
#include "engine/skeleton2d/AnimationState.h"

namespace Halvane::MorbleMixer::Engine {

class IAutoBlendAnimController {
public:
    virtual ~IAutoBlendAnimController() = default;

    // Queues every part's mix animation once.
    virtual void Start() = 0;
    // Called when an entry starts on any track; only track 0 matters.
    virtual void HandleEvent(engine::skeleton2d::TrackEntry& trackEntry) = 0;
};

}  // namespace Halvane::MorbleMixer::Engine
