#pragma once
// On a mystic body: the class badge and up to six id digits shown through body slots,
// re-synchronised on the first update after Init and whenever the figure's mirroring
// changes (digits are then shown from the other end, in their mirrored drawings).
#include <string>

#include "engine/skeleton2d/SkeletonAnimation.h"
#include "mixer/mixer2d/engine/IMysticIdController.h"

namespace Halvane::MorbleMixer::Engine {

class MysticIdController final : public IMysticIdController {
public:
    explicit MysticIdController(engine::skeleton2d::SkeletonAnimation& skeletonAnimation) : skeletonAnimation(&skeletonAnimation) {}

    void Init(const std::string& bodyClass, const std::string& bodyId) override;
    void Update() override;
    void SyncId(bool flipped) override;

    // The badge and digits of that class and (padded) id on the skeleton's slots: digits fill
    // slots f to a, or a to f in their "-flipx" drawings when flipped; blanks empty their slot.
    static void ShowId(engine::skeleton2d::Skeleton& skeleton, const std::string& bodyClass, const std::string& bodyId,
                       bool flipped);

    engine::skeleton2d::SkeletonAnimation* skeletonAnimation;
    std::string bodyId;
    std::string bodyClass;
    bool isStarted = false;
    bool isFlipped = false;
};

}  // namespace Halvane::MorbleMixer::Engine
