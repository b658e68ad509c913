/*
 * Layers per-part mix animations over the main one: part i plays on track i + 1, leaving track 0
 * to the main animation. Start queues the start mixes. The callback set in the constructor answers
 * each start on track 0, queuing the idle mixes for "action/idle/normal" and fading those tracks
 * out for anything else.
 */
#include "mixer/mixer2d/engine/AutoBlendAnimController.h"

#include "mixer/mixer2d/mixing/MixedSkeletonData.h"

namespace Halvane::MorbleMixer::Engine {

AutoBlendAnimController::AutoBlendAnimController(engine::skeleton2d::SkeletonAnimation& animation)
    : skeletonAnimation(&animation) {
    // The callback captures this, so the controller must neither move nor die while the state can
    // still call it.
    if (auto* state = animation.state()) state->onStart = [this](engine::skeleton2d::TrackEntry& entry) { HandleEvent(entry); };
}

std::string AutoBlendAnimController::StartMixName(int part) {
    return std::string("action/mix/") + BONE_NAMES[static_cast<size_t>(part)] + "-animation";
}

std::string AutoBlendAnimController::IdleMixName(int part) {
    return std::string("action/mix/normal-") + BONE_NAMES[static_cast<size_t>(part)] + "-animation";
}

void AutoBlendAnimController::QueueStartMixes(engine::skeleton2d::AnimationState& state, const engine::skeleton2d::SkeletonData* data) {
    for (int i = 0; i < PartCount; ++i)
        if (data && data->findAnimation(StartMixName(i))) state.addAnimation(i + 1, StartMixName(i), true, 0);
}

void AutoBlendAnimController::Start() {
    auto* state = skeletonAnimation->state();
    if (!state) return;
    QueueStartMixes(*state, skeletonAnimation->skeletonDataAsset->skeletonData().get());
}

void AutoBlendAnimController::HandleEvent(engine::skeleton2d::TrackEntry& entry) {
    // Mixes queued below start on tracks 1 and up; without this test their own starts would count
    // as leaving idle.
    if (entry.trackIndex != 0) return;
    auto* state = skeletonAnimation->state();
    if (!state) return;
    const bool idle = entry.animationName() == "action/idle/normal";
    isIdle = idle;
    const auto& data = skeletonAnimation->skeletonDataAsset->skeletonData();
    for (int i = 0; i < PartCount; ++i) {
        const std::string name = IdleMixName(i);
        if (!data || !data->findAnimation(name)) continue;
        if (idle) {
            state->addAnimation(i + 1, name, true, 0);
        } else {
            state->setEmptyAnimation(i + 1, 0.1f);
        }
    }
}

}  // namespace Halvane::MorbleMixer::Engine
