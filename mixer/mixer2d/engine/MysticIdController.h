#pragma once
// On a mystic body: the class badge and up to six id digits shown through body slots,
// re-synchronised on the first update after Init and whenever the figure's mirroring
// changes (digits are then shown from the other end, in their mirrored drawings).
#include <string>

#include "engine/skeleton2d/SkeletonAnimation.h"

namespace Halvane::MorbleMixer::Engine {

class MysticIdController {
public:
    explicit MysticIdController(engine::skeleton2d::SkeletonAnimation& skeletonAnimation) : skeletonAnimation(&skeletonAnimation) {}

    void Init(const std::string& bodyClass, const std::string& bodyId);
    // Per frame, after the figure's own update.
    void Update();
    void SyncId(bool flipped);

    engine::skeleton2d::SkeletonAnimation* skeletonAnimation;
    std::string bodyId;
    std::string bodyClass;
    bool isStarted = false;
    bool isFlipped = false;
};

}  // namespace Halvane::MorbleMixer::Engine
