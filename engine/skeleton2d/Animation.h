#pragma once
// An animation: timelines of keyed values over time. Applying one at a time poses a
// Skeleton, mixing each value with what the skeleton holds by `alpha` (1 replaces it).
// Frames are sorted by time when a timeline is made; a curve shapes the way from a frame to
// the next: linear, stepped (holds the frame) or a Bézier with control points in 0..1.
#include <memory>
#include <string>
#include <vector>

#include "engine/skeleton2d/SkeletonData.h"

namespace engine::skeleton2d {

class Skeleton;

struct Event {
    const EventData* data = nullptr;
    float time = 0;
};

struct Curve {
    enum class Kind { Linear, Stepped, Bezier } kind = Kind::Linear;
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;
    // The eased fraction (0..1) at a fraction of the way to the next frame.
    float at(float fraction) const;
};

class Timeline {
public:
    virtual ~Timeline() = default;
    // Poses the skeleton at `time`; events between lastTime (exclusive) and time (inclusive)
    // are appended to `events` when given.
    virtual void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events, float alpha) const = 0;
    virtual float duration() const = 0;
};

// One value track for a bone: rotate (1 value), translate, scale, shear (2 values).
class BoneTimeline final : public Timeline {
public:
    enum class Property { Rotate, Translate, Scale, Shear };
    BoneTimeline(Property property, int bone) : _property(property), _bone(bone) {}
    void addFrame(float time, float a, float b, Curve curve);
    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events, float alpha) const override;
    float duration() const override;

private:
    struct Frame {
        float time;
        float a, b;
        Curve curve;
    };
    Property _property;
    int _bone;
    std::vector<Frame> _frames;
};

class ColorTimeline final : public Timeline {
public:
    explicit ColorTimeline(int slot) : _slot(slot) {}
    void addFrame(float time, Color color, Curve curve);
    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events, float alpha) const override;
    float duration() const override;

private:
    struct Frame {
        float time;
        Color color;
        Curve curve;
    };
    int _slot;
    std::vector<Frame> _frames;
};

class AttachmentTimeline final : public Timeline {
public:
    explicit AttachmentTimeline(int slot) : _slot(slot) {}
    void addFrame(float time, std::string attachmentName);  // empty: none
    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events, float alpha) const override;
    float duration() const override;

private:
    struct Frame {
        float time;
        std::string name;
    };
    int _slot;
    std::vector<Frame> _frames;
};

class DrawOrderTimeline final : public Timeline {
public:
    explicit DrawOrderTimeline(int slotCount) : _slotCount(slotCount) {}
    // order: for each draw position, the slot drawn there; empty: the setup order. An order
    // that is not a permutation of the slots is refused (false).
    bool addFrame(float time, std::vector<int> order);
    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events, float alpha) const override;
    float duration() const override;

private:
    struct Frame {
        float time;
        std::vector<int> order;
    };
    int _slotCount;
    std::vector<Frame> _frames;
};

class EventTimeline final : public Timeline {
public:
    void addFrame(float time, const EventData* data);
    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events, float alpha) const override;
    float duration() const override;

private:
    std::vector<Event> _frames;
};

class Animation {
public:
    Animation(std::string name, std::vector<std::unique_ptr<Timeline>> timelines);
    const std::string& name() const { return _name; }
    float duration() const { return _duration; }
    // time and lastTime are wrapped into the animation when loop is set.
    void apply(Skeleton& skeleton, float lastTime, float time, bool loop, std::vector<Event>* events, float alpha) const;

private:
    std::string _name;
    std::vector<std::unique_ptr<Timeline>> _timelines;
    float _duration = 0;
};

}  // namespace engine::skeleton2d
