/*
 * Keeps the playing, fading and waiting entries of each track and turns them into a pose. The set
 * and add calls change a track at once, but the new entry is announced by the next update. update
 * moves the clocks, ends finished mixes and starts queued entries; apply then poses the skeleton
 * from those clocks and reports events. Call apply once after each update: it moves no clock, so a
 * second call would report the same events again.
 */
#include "engine/skeleton2d/AnimationState.h"

#include <algorithm>

#include "engine/skeleton2d/Skeleton.h"

namespace engine::skeleton2d {

// The text is static so that the returned reference stays valid.
const std::string& TrackEntry::animationName() const {
    static const std::string empty = "<empty>";
    return animation ? animation->name() : empty;
}

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : _data(std::move(data)) {}

// Makes the tracks up to the index on demand: index 3 on a new state gives four. The pointer is
// good only until the list grows again or is cleared.
AnimationState::Track* AnimationState::track(int index) {
    if (index < 0 || index >= MaxTracks) return nullptr;
    if (static_cast<size_t>(index) >= _tracks.size()) _tracks.resize(static_cast<size_t>(index) + 1);
    return &_tracks[static_cast<size_t>(index)];
}

std::shared_ptr<TrackEntry> AnimationState::makeEntry(int trackIndex, std::shared_ptr<const Animation> animation,
                                                      bool loop) {
    auto entry = std::make_shared<TrackEntry>();
    entry->trackIndex = trackIndex;
    entry->animation = std::move(animation);
    entry->loop = loop;
    entry->mixDuration = defaultMix;
    return entry;
}

void AnimationState::start(Track& t, std::shared_ptr<TrackEntry> entry) {
    // The playing entry becomes the one that fades out. If it was itself still mixing, the older
    // entry it mixed from stops showing at once.
    if (t.current) {
        entry->mixingFrom = t.current;
        t.current->mixingFrom.reset();  // one level of mixing is enough for our figures
    } else {
        // With nothing to mix from, an animation shows at full strength from its first pass.
        entry->mixDuration = entry->animation ? 0 : entry->mixDuration;
    }
    entry->mixTime = 0;
    t.current = std::move(entry);
    // The list shares ownership, so an entry is still announced if its track is cleared or
    // replaced before the next update.
    _pendingStarts.push_back(t.current);
}

std::shared_ptr<TrackEntry> AnimationState::setAnimation(int index, const std::string& name, bool loop) {
    auto animation = _data ? _data->findAnimation(name) : nullptr;
    if (!animation) return nullptr;
    return setAnimation(index, std::move(animation), loop);
}

std::shared_ptr<TrackEntry> AnimationState::setAnimation(int index, std::shared_ptr<const Animation> animation, bool loop) {
    Track* t = track(index);
    // Checked before the queue is cleared, so a refused call leaves what plays and what waits as
    // they were.
    if (!t || !animation) return nullptr;
    t->queue.clear();
    auto entry = makeEntry(index, std::move(animation), loop);
    start(*t, entry);
    return entry;
}

std::shared_ptr<TrackEntry> AnimationState::addAnimation(int index, const std::string& name, bool loop, float delay) {
    auto animation = _data ? _data->findAnimation(name) : nullptr;
    Track* t = track(index);
    if (!t || !animation) return nullptr;
    auto entry = makeEntry(index, std::move(animation), loop);
    entry->delay = delay;
    enqueue(*t, entry);
    return entry;
}

void AnimationState::enqueue(Track& t, const std::shared_ptr<TrackEntry>& entry) {
    // On an idle track the entry starts at once, whatever its delay.
    if (!t.current && t.queue.empty()) {
        start(t, entry);
    } else {
        t.queue.push_back(entry);
    }
}

std::shared_ptr<TrackEntry> AnimationState::setEmptyAnimation(int index, float mixDuration) {
    Track* t = track(index);
    if (!t) return nullptr;
    t->queue.clear();
    auto entry = makeEntry(index, nullptr, false);
    entry->mixDuration = mixDuration;
    // The empty entry poses nothing itself; the entry it replaces fades out over mixDuration.
    start(*t, entry);
    return entry;
}

std::shared_ptr<TrackEntry> AnimationState::addEmptyAnimation(int index, float mixDuration, float delay) {
    Track* t = track(index);
    if (!t) return nullptr;
    auto entry = makeEntry(index, nullptr, false);
    entry->mixDuration = mixDuration;
    entry->delay = delay;
    enqueue(*t, entry);
    return entry;
}

void AnimationState::clearTrack(int index) {
    if (index < 0 || static_cast<size_t>(index) >= _tracks.size()) return;
    // Drops the entry and its queue at once, with no mixing out. The track itself stays, so
    // trackCount() does not change.
    _tracks[static_cast<size_t>(index)] = Track{};
}

void AnimationState::clearTracks() { _tracks.clear(); }

std::shared_ptr<TrackEntry> AnimationState::current(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= _tracks.size()) return nullptr;
    return _tracks[static_cast<size_t>(index)].current;
}

void AnimationState::update(float delta) {
    // The state's scale also speeds up mixing, while an entry's own scale moves only its track
    // time. With scales 2 and 0.5, a delta of 0.1 adds 0.2 to mixTime and 0.1 to trackTime.
    delta *= timeScale;
    for (Track& t : _tracks) {
        if (!t.current) continue;
        TrackEntry& entry = *t.current;
        entry.lastTime = entry.trackTime > 0 ? entry.trackTime : -1;  // keys at 0 fire once
        entry.trackTime += delta * entry.timeScale;
        if (entry.mixingFrom) {
            entry.mixTime += delta;
            // The outgoing entry plays on while it fades.
            entry.mixingFrom->lastTime = entry.mixingFrom->trackTime;
            entry.mixingFrom->trackTime += delta * entry.mixingFrom->timeScale;
            if (entry.mixTime >= entry.mixDuration) entry.mixingFrom.reset();
        }
        // An empty entry that has finished mixing out leaves the track empty.
        if (!entry.animation && !entry.mixingFrom && entry.mixTime >= entry.mixDuration && t.queue.empty()) {
            t.current.reset();
            continue;
        }
        if (!t.queue.empty()) {
            const auto& next = t.queue.front();
            // A positive delay is compared with the playing entry's track time, so it counts from
            // that entry's start. Behind a 2 second animation, a delay of 0.5 starts the next at
            // 0.5 and a delay of 0 at 2. A looping entry gives way after one round in the same
            // manner.
            const float due = next->delay > 0 ? next->delay : entry.duration();
            if (entry.trackTime >= due || !entry.animation) {
                // next refers into the queue, so the entry is copied out before pop_front destroys
                // its place.
                auto entryNext = next;
                t.queue.pop_front();
                start(t, entryNext);
            }
        }
    }
    // Starts are announced after the pass, so a listener may change any track.
    auto starts = std::move(_pendingStarts);
    // Entries started from within onStart go into the emptied list and wait for the next update,
    // so the loop below never runs over a list that is growing.
    _pendingStarts.clear();
    for (auto& entry : starts) {
        if (entry->started) continue;
        entry->started = true;
        if (onStart) onStart(*entry);
    }
}

void AnimationState::apply(Skeleton& skeleton) {
    // Timelines move the present value towards their key, so without this reset the last pose
    // would leak into the mix.
    skeleton.setBonesToSetupPose();
    std::vector<Event> events;
    for (Track& t : _tracks) {
        if (!t.current) continue;
        TrackEntry& entry = *t.current;
        // A mix duration of 0 counts as finished and is kept out of the division. At mixTime 0.025
        // of 0.1 the mix is 0.25: for keys of 10 and 20 over a setup of 0, the old entry gives 7.5
        // and the new one moves that to 10.625.
        const float mix = entry.mixDuration > 0 ? std::min(1.f, entry.mixTime / entry.mixDuration) : 1.f;
        if (entry.mixingFrom && entry.mixingFrom->animation) {
            const TrackEntry& from = *entry.mixingFrom;
            // The track below this one (or the setup pose) shows through when mixing out.
            const float fromAlpha = from.alpha * (1 - mix);
            // No event list is passed, so an entry stops reporting events once it is being
            // replaced.
            from.animation->apply(skeleton, from.lastTime, from.trackTime, from.loop, nullptr, fromAlpha);
        }
        if (!entry.animation) continue;
        // The list is reused between tracks; clearing it keeps one entry's events from being
        // reported under another.
        events.clear();
        const float alpha = entry.alpha * (entry.mixingFrom ? mix : 1.f);
        entry.animation->apply(skeleton, entry.lastTime, entry.trackTime, entry.loop, &events, alpha);
        // Listeners hear a track's events after that track has posed the skeleton, but before the
        // higher tracks have.
        if (onEvent)
            for (const Event& event : events) onEvent(entry, event);
    }
}

}  // namespace engine::skeleton2d
