#pragma once
// Plays animations on numbered tracks and applies them, lowest track first, to a Skeleton.
// A track holds the current entry and a queue; a new entry on a busy track mixes in over
// the data's default mix duration (or the entry's own), an empty animation mixes the track
// out. Listeners hear when an entry starts and when an event key passes.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/skeleton2d/Animation.h"

namespace engine::skeleton2d {

struct TrackEntry {
    int trackIndex = 0;
    std::shared_ptr<const Animation> animation;  // null: the empty animation
    bool loop = false;
    float delay = 0;       // seconds after the previous entry ends (queued entries)
    float trackTime = 0;   // seconds played
    float lastTime = -1;
    float timeScale = 1;
    float alpha = 1;
    float mixDuration = 0;
    float mixTime = 0;
    std::shared_ptr<TrackEntry> mixingFrom;
    bool started = false;

    const std::string& animationName() const;
    float duration() const { return animation ? animation->duration() : 0; }
    bool complete() const { return !loop && trackTime >= duration(); }
};

class AnimationState {
public:
    explicit AnimationState(std::shared_ptr<const SkeletonData> data);

    static constexpr int MaxTracks = 64;
    float defaultMix = 0.1f;
    float timeScale = 1;

    // Null (logged nothing) when the animation or the track index is not known.
    std::shared_ptr<TrackEntry> setAnimation(int track, const std::string& name, bool loop);
    std::shared_ptr<TrackEntry> setAnimation(int track, std::shared_ptr<const Animation> animation, bool loop);
    std::shared_ptr<TrackEntry> addAnimation(int track, const std::string& name, bool loop, float delay);
    std::shared_ptr<TrackEntry> setEmptyAnimation(int track, float mixDuration);
    std::shared_ptr<TrackEntry> addEmptyAnimation(int track, float mixDuration, float delay);
    void clearTrack(int track);
    void clearTracks();
    std::shared_ptr<TrackEntry> current(int track) const;
    int trackCount() const { return static_cast<int>(_tracks.size()); }

    void update(float deltaSeconds);
    // Poses the skeleton's bones from the setup pose, then every track in order.
    void apply(Skeleton& skeleton);

    std::function<void(TrackEntry&)> onStart;
    std::function<void(TrackEntry&, const Event&)> onEvent;

private:
    struct Track {
        std::shared_ptr<TrackEntry> current;
        std::deque<std::shared_ptr<TrackEntry>> queue;
    };
    Track* track(int index);
    std::shared_ptr<TrackEntry> makeEntry(int track, std::shared_ptr<const Animation> animation, bool loop);
    void start(Track& track, std::shared_ptr<TrackEntry> entry);
    // Starts the entry on an idle track, else queues it behind what plays.
    void enqueue(Track& track, const std::shared_ptr<TrackEntry>& entry);

    std::shared_ptr<const SkeletonData> _data;
    std::vector<Track> _tracks;
    std::vector<std::shared_ptr<TrackEntry>> _pendingStarts;
};

}  // namespace engine::skeleton2d
