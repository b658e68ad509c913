#include "mixer/mixer2d/engine/AutoBlendAnimController.h"

#include "mixer/mixer2d/mixing/MixedSkeletonData.h"

namespace Halvane::MorbleMixer::Engine {

AutoBlendAnimController::AutoBlendAnimController(engine::skeleton2d::SkeletonAnimation& animation)
    : skeletonAnimation(&animation) {
    if (auto* state = animation.state()) state->onStart = [this](engine::skeleton2d::TrackEntry& entry) { HandleEvent(entry); };
}

void AutoBlendAnimController::Start() {
    auto* state = skeletonAnimation->state();
    if (!state) return;
    for (int i = 0; i < 7; ++i) {
        const std::string name = std::string("action/mix/") + BONE_NAMES[static_cast<size_t>(i)] + "-animation";
        state->addAnimation(i + 1, name, true, 0);
    }
}

void AutoBlendAnimController::HandleEvent(engine::skeleton2d::TrackEntry& entry) {
    if (entry.trackIndex != 0) return;
    auto* state = skeletonAnimation->state();
    if (!state) return;
    const bool idle = entry.animationName() == "action/idle/normal";
    isIdle = idle;
    const auto& data = skeletonAnimation->skeletonDataAsset->skeletonData();
    for (int i = 0; i < 7; ++i) {
        const std::string name = std::string("action/mix/normal-") + BONE_NAMES[static_cast<size_t>(i)] + "-animation";
        if (!data || !data->findAnimation(name)) continue;
        if (idle) {
            state->addAnimation(i + 1, name, true, 0);
        } else {
            state->setEmptyAnimation(i + 1, 0.1f);
        }
    }
}

}  // namespace Halvane::MorbleMixer::Engine
