/*
 * Adds and removes the per-part idle layers of a canvas figure by listening to its animation
 * state. The listener goes in at awake, Start queues the opening mixes, and HandleEvent then acts
 * on later starts, with isIdle holding the last answer. The graphic is reached through a handle
 * locked at each use, so a missing graphic or state turns a call into a no-op.
 */
#include "mixer/mixer2d/engine/AutoBlendAnimGraphicController.h"

#include "engine/scene/GameObject.h"
#include "mixer/mixer2d/engine/AutoBlendAnimController.h"

namespace Halvane::MorbleMixer::Engine {

namespace sk = engine::skeleton2d;

namespace {
const sk::SkeletonData* dataOf(engine::ui::SkeletonGraphic& graphic) {
    return graphic.skeletonDataAsset ? graphic.skeletonDataAsset->skeletonData().get() : nullptr;
}
}  // namespace

void AutoBlendAnimGraphicController::awake() {
    skeletonGraphic = engine::handleTo(gameObject().get<engine::ui::SkeletonGraphic>());
    auto* graphic = skeletonGraphic.lock();
    if (auto* state = graphic ? graphic->state() : nullptr) state->onStart = [this](sk::TrackEntry& entry) { HandleEvent(entry); };
}

// The listener captures this component, so it has to be removed before the component goes.
void AutoBlendAnimGraphicController::onDestroy() {
    auto* graphic = skeletonGraphic.lock();
    if (auto* state = graphic ? graphic->state() : nullptr) state->onStart = nullptr;
}

void AutoBlendAnimGraphicController::Start() {
    auto* graphic = skeletonGraphic.lock();
    if (auto* state = graphic ? graphic->state() : nullptr) AutoBlendAnimController::QueueStartMixes(*state, dataOf(*graphic));
}

void AutoBlendAnimGraphicController::HandleEvent(sk::TrackEntry& entry) {
    // The mixes queued below start on tracks 1 to 7; without this check their names would read as
    // leaving idle.
    if (entry.trackIndex != 0) return;
    auto* graphic = skeletonGraphic.lock();
    auto* state = graphic ? graphic->state() : nullptr;
    if (!state) return;
    const bool idle = entry.animationName() == "action/idle/normal";
    if (idle == isIdle) return;
    isIdle = idle;
    const sk::SkeletonData* data = dataOf(*graphic);
    for (int i = 0; i < AutoBlendAnimController::PartCount; ++i) {
        const std::string name = AutoBlendAnimController::IdleMixName(i);
        if (!data || !data->findAnimation(name)) continue;
        if (idle) {
            // Part i plays on track i + 1, so part 0 uses track 1 and track 0 stays with the main
            // animation.
            state->addAnimation(i + 1, name, true, 0);
        } else {
            state->clearTrack(i + 1);
        }
    }
}

}  // namespace Halvane::MorbleMixer::Engine
