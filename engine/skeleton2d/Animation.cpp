/*
 * Turns sorted key frames into changes on a skeleton. Animation::apply wraps the times of a
 * looping animation, then runs its timelines in the order they were given. Each posing timeline
 * finds the frame at or before the time, blends towards the next one where its kind of value
 * allows, and moves what the skeleton holds towards the result by alpha. Attachments and draw
 * orders cannot be blended, so they switch whole once alpha reaches 0.5. Event timelines leave the
 * skeleton alone and only report keys passed since lastTime.
 */
#include "engine/skeleton2d/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/skeleton2d/Angles.h"
#include "engine/skeleton2d/Skeleton.h"

namespace engine::skeleton2d {

namespace {

// Index of the last frame whose time is at or before `time`; -1 before the first.
template <typename Frames>
int frameAt(const Frames& frames, float time) {
    // Needs the frames sorted by time. Where several share a time the last one wins: with frames
    // at 0, 1, 1 and 2, time 1 finds the frame at 2 and gives index 2.
    const auto it = std::upper_bound(frames.begin(), frames.end(), time,
                                     [](float t, const auto& frame) { return t < frame.time; });
    return static_cast<int>(it - frames.begin()) - 1;
}

template <typename Frames, typename Frame>
void insertSorted(Frames& frames, Frame frame) {
    // A frame goes in behind those with the same time, so frames may be added in any order and the
    // one added last at a given time is the one frameAt picks.
    const auto it = std::upper_bound(frames.begin(), frames.end(), frame.time,
                                     [](float t, const auto& f) { return t < f.time; });
    frames.insert(it, std::move(frame));
}

// The eased fraction between frame i and i + 1 at `time`.
template <typename Frames>
float fractionAt(const Frames& frames, int i, float time) {
    // Frame i + 1 must exist; the callers deal with times before the first frame and from the last
    // one on before they come here.
    const float t0 = frames[static_cast<size_t>(i)].time;
    const float t1 = frames[static_cast<size_t>(i) + 1].time;
    const float span = t1 - t0;
    // The test keeps a zero span out of the division. Frames at 1 and 3 with time 1.5 give 0.25,
    // which the curve of the earlier frame then eases.
    const float linear = span > 0 ? std::clamp((time - t0) / span, 0.f, 1.f) : 1.f;
    return frames[static_cast<size_t>(i)].curve.at(linear);
}
}  // namespace

// Stepped gives 0 all the way, so the earlier frame's value stands until the next frame's time is
// reached.
float Curve::at(float fraction) const {
    switch (kind) {
        case Kind::Linear: return fraction;
        case Kind::Stepped: return 0;
        case Kind::Bezier: break;
    }
    // Solve x(t) = fraction by bisection, then give y(t); both control points lie in 0..1.
    const float x1 = std::clamp(cx1, 0.f, 1.f), x2 = std::clamp(cx2, 0.f, 1.f);
    // One coordinate of a cubic Bézier that runs from 0 to 1: the first end point adds nothing and
    // the last has weight 1.
    auto bezier = [](float p1, float p2, float t) {
        const float u = 1 - t;
        return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
    };
    // Bisection needs x(t) never to fall, which holds because x1 and x2 were clamped to 0..1.
    // Twenty halvings narrow t to about a millionth.
    float lo = 0, hi = 1, t = fraction;
    for (int i = 0; i < 20; ++i) {
        t = (lo + hi) / 2;
        if (bezier(x1, x2, t) < fraction) lo = t; else hi = t;
    }
    return bezier(cy1, cy2, t);
}

void BoneTimeline::addFrame(float time, float a, float b, Curve curve) { insertSorted(_frames, Frame{time, a, b, curve}); }

float BoneTimeline::duration() const { return _frames.empty() ? 0 : _frames.back().time; }

void BoneTimeline::apply(Skeleton& skeleton, float, float time, std::vector<Event>*, float alpha) const {
    // A timeline whose bone index the skeleton does not have does nothing.
    if (_frames.empty() || _bone < 0 || static_cast<size_t>(_bone) >= skeleton.bones().size()) return;
    Bone& bone = skeleton.bones()[static_cast<size_t>(_bone)];
    const BoneData& setup = *bone.data;
    float a, b;
    const int i = frameAt(_frames, time);
    // Outside the keyed range the nearest end frame holds, so a timeline with a single frame gives
    // the same value at every time.
    if (i < 0) {
        a = _frames.front().a;
        b = _frames.front().b;
    } else if (static_cast<size_t>(i) + 1 >= _frames.size()) {
        a = _frames.back().a;
        b = _frames.back().b;
    } else {
        const float f = fractionAt(_frames, i, time);
        const Frame& p = _frames[static_cast<size_t>(i)];
        const Frame& n = _frames[static_cast<size_t>(i) + 1];
        if (_property == Property::Rotate) {
            // Wrapping the difference turns the short way: from 170 to -170 it is 20, not -340, so
            // halfway gives 180.
            a = p.a + wrapDegrees(n.a - p.a) * f;
        } else {
            a = p.a + (n.a - p.a) * f;
        }
        b = p.b + (n.b - p.b) * f;
    }
    // Keys are relative to the setup pose (rotate and translate add, scale multiplies).
    switch (_property) {
        // The step to the target is wrapped as well, so mixing also turns the short way. The sum
        // is not folded back and may pass 180.
        case Property::Rotate: bone.rotation += wrapDegrees(setup.rotation + a - bone.rotation) * alpha; break;
        case Property::Translate:
            bone.x += (setup.x + a - bone.x) * alpha;
            bone.y += (setup.y + b - bone.y) * alpha;
            break;
        // A key of 1 means the setup size. With setup 2, key 1.5 and a present scale of 2, the
        // target is 3 and alpha 0.5 gives 2.5.
        case Property::Scale:
            bone.scaleX += (setup.scaleX * a - bone.scaleX) * alpha;
            bone.scaleY += (setup.scaleY * b - bone.scaleY) * alpha;
            break;
        case Property::Shear:
            bone.shearX += (setup.shearX + a - bone.shearX) * alpha;
            bone.shearY += (setup.shearY + b - bone.shearY) * alpha;
            break;
    }
}

void ColorTimeline::addFrame(float time, Color color, Curve curve) { insertSorted(_frames, Frame{time, color, curve}); }

float ColorTimeline::duration() const { return _frames.empty() ? 0 : _frames.back().time; }

// Key colours are absolute, not relative to the setup colour as bone keys are to the setup pose.
// All four channels blend alike.
void ColorTimeline::apply(Skeleton& skeleton, float, float time, std::vector<Event>*, float alpha) const {
    if (_frames.empty() || _slot < 0 || static_cast<size_t>(_slot) >= skeleton.slots().size()) return;
    Color c;
    const int i = frameAt(_frames, time);
    if (i < 0) {
        c = _frames.front().color;
    } else if (static_cast<size_t>(i) + 1 >= _frames.size()) {
        c = _frames.back().color;
    } else {
        const float f = fractionAt(_frames, i, time);
        const Color& p = _frames[static_cast<size_t>(i)].color;
        const Color& n = _frames[static_cast<size_t>(i) + 1].color;
        c = {p.r + (n.r - p.r) * f, p.g + (n.g - p.g) * f, p.b + (n.b - p.b) * f, p.a + (n.a - p.a) * f};
    }
    Color& slot = skeleton.slots()[static_cast<size_t>(_slot)].color;
    slot.r += (c.r - slot.r) * alpha;
    slot.g += (c.g - slot.g) * alpha;
    slot.b += (c.b - slot.b) * alpha;
    slot.a += (c.a - slot.a) * alpha;
}

void AttachmentTimeline::addFrame(float time, std::string attachmentName) {
    insertSorted(_frames, Frame{time, std::move(attachmentName)});
}

float AttachmentTimeline::duration() const { return _frames.empty() ? 0 : _frames.back().time; }

void AttachmentTimeline::apply(Skeleton& skeleton, float, float time, std::vector<Event>*, float alpha) const {
    if (_frames.empty() || alpha < 0.5f || _slot < 0 || static_cast<size_t>(_slot) >= skeleton.slots().size()) return;
    const int i = frameAt(_frames, time);
    // Before the first frame the slot keeps the attachment it has.
    if (i < 0) return;
    Slot& slot = skeleton.slots()[static_cast<size_t>(_slot)];
    slot.attachment = skeleton.getAttachment(_slot, _frames[static_cast<size_t>(i)].name);
}

bool DrawOrderTimeline::addFrame(float time, std::vector<int> order) {
    if (!order.empty()) {
        // The right length, no index out of range and no repeat together mean each slot appears
        // exactly once. With three slots {2, 0, 1} is taken and {0, 0, 1} refused.
        if (order.size() != static_cast<size_t>(_slotCount)) return false;
        std::vector<bool> seen(order.size(), false);
        for (int slot : order) {
            if (slot < 0 || slot >= _slotCount || seen[static_cast<size_t>(slot)]) return false;
            seen[static_cast<size_t>(slot)] = true;
        }
    }
    insertSorted(_frames, Frame{time, std::move(order)});
    return true;
}

float DrawOrderTimeline::duration() const { return _frames.empty() ? 0 : _frames.back().time; }

void DrawOrderTimeline::apply(Skeleton& skeleton, float, float time, std::vector<Event>*, float alpha) const {
    if (_frames.empty() || alpha < 0.5f) return;
    const int i = frameAt(_frames, time);
    std::vector<int>& drawOrder = skeleton.drawOrder();
    const std::vector<int>* order = i < 0 ? nullptr : &_frames[static_cast<size_t>(i)].order;
    // Before the first frame, for an empty order, or when the skeleton has another number of
    // slots, the order goes back to 0, 1, 2 and so on.
    if (!order || order->empty() || order->size() != drawOrder.size()) {
        for (size_t s = 0; s < drawOrder.size(); ++s) drawOrder[s] = static_cast<int>(s);
        return;
    }
    drawOrder = *order;
}

// Only the pointer is kept, so the EventData must outlive this timeline and the events it reports.
void EventTimeline::addFrame(float time, const EventData* data) { insertSorted(_frames, Event{data, time}); }

float EventTimeline::duration() const { return _frames.empty() ? 0 : _frames.back().time; }

void EventTimeline::apply(Skeleton&, float lastTime, float time, std::vector<Event>* events, float) const {
    if (!events) return;
    for (const Event& event : _frames)
        if (event.time > lastTime && event.time <= time) events->push_back(event);
}

Animation::Animation(std::string name, std::vector<std::unique_ptr<Timeline>> timelines)
    : _name(std::move(name)), _timelines(std::move(timelines)) {
    // The animation lasts until the latest last frame of its timelines, and 0 without any.
    for (const auto& timeline : _timelines) _duration = std::max(_duration, timeline->duration());
}

void Animation::apply(Skeleton& skeleton, float lastTime, float time, bool loop, std::vector<Event>* events,
                      float alpha) const {
    // An animation of length 0 is not wrapped, as fmod by 0 gives no number.
    if (loop && _duration > 0) {
        const float wrapped = std::fmod(time, _duration);
        const float lastWrapped = std::fmod(lastTime, _duration);
        // With a duration of 2, a step from 1.9 to 2.1 wraps to 1.9 and 0.1. The first pass
        // reports keys after 1.9 up to 2; lastTime then becomes -1, so the pass below reports
        // those from 0 to 0.1, a key at 0 included. Alpha 0 makes the first pass move no bone or
        // colour, and it is under the 0.5 that attachments and draw orders need.
        if (events && lastTime >= 0 && wrapped < lastWrapped) {
            // The loop came round: the end of the last cycle, then the start of this one.
            for (const auto& timeline : _timelines) timeline->apply(skeleton, lastWrapped, _duration, events, 0);
            lastTime = -1;
        } else {
            lastTime = lastWrapped;
        }
        time = wrapped;
    }
    // Order matters: a later timeline on the same bone property mixes over what an earlier one
    // left.
    for (const auto& timeline : _timelines) timeline->apply(skeleton, lastTime, time, events, alpha);
}

}  // namespace engine::skeleton2d
