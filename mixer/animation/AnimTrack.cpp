/*
 * Forwards a track's queries and commands to the player that made it, passing the track itself so
 * the player can tell which play is meant. The player is fetched through backend() on each call,
 * which gives null once its life token has expired.
 */
#include "mixer/animation/AnimTrack.h"

namespace Halvane::MorbleMixer3D {

// Null params become a default request, because the getters dereference _params without a test.
AnimTrack::AnimTrack(IMorbleAnimBackend* backend, std::weak_ptr<void> backendLife, std::string stateName,
                     std::shared_ptr<AnimPlayParams> params)
    : _backend(backend), _backendLife(std::move(backendLife)), _stateName(std::move(stateName)),
      _params(params ? std::move(params) : std::make_shared<AnimPlayParams>()) {}

bool AnimTrack::IsPlaying() const {
    const IMorbleAnimBackend* b = backend();
    return b && b->IsActive(*this) && b->IsPlaying();
}

float AnimTrack::Duration() const {
    const IMorbleAnimBackend* b = backend();
    return b ? b->GetTrackDuration(*this) : 0.f;
}

float AnimTrack::Progress() const {
    const IMorbleAnimBackend* b = backend();
    return b ? b->GetTrackProgress(*this) : 0.f;
}

void AnimTrack::SetProgress(float normalizedTime) {
    if (IMorbleAnimBackend* b = backend()) b->SeekTrack(*this, normalizedTime);
}

// The slot and the pending handle share one request object. The slot is filled even when the
// player is gone; the handle is then null.
std::shared_ptr<AnimTrack> AnimTrack::Queue(std::shared_ptr<AnimPlayParams> data) {
    QueuedNext = data;
    IMorbleAnimBackend* b = backend();
    return b ? b->MakePendingTrack(std::move(data)) : nullptr;
}

std::shared_ptr<AnimTrack> AnimTrack::Queue(std::string_view clipName, std::string_view stateName, bool loop,
                                            std::function<void()> onComplete) {
    return Queue(AnimPlayParams::Of(clipName, stateName, loop, std::move(onComplete)));
}

// The player clears its current track before callbacks run, so calling this again from a callback
// does nothing.
void AnimTrack::Complete() {
    IMorbleAnimBackend* b = backend();
    if (b && b->IsActive(*this)) b->AdvanceOnComplete(true);
}

}  // namespace Halvane::MorbleMixer3D
