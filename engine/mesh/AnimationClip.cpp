/*
 * Checks keyframe channels as they are added and turns them into joint values at a given time. The
 * checks in addChannel are what sampling relies on: ascending times for the binary search, and
 * enough values for every key index. A caller first gets a binding from bind, which lines up with
 * the channels by index, then passes it to each sample call, so joint names are looked up once and
 * not every frame.
 */
#include "engine/mesh/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/mesh/Skeleton.h"

namespace engine {

namespace {

// Keys store x, y, z, w but the glm constructor takes w first. Normalizing keeps blended or
// imprecise keys valid as rotations.
glm::quat toQuat(const glm::vec4& v) { return glm::normalize(glm::quat(v.w, v.x, v.y, v.z)); }
glm::vec4 toVec(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }

}  // namespace

bool AnimationClip::addChannel(AnimationChannel channel) {
    const size_t keys = channel.times.size();
    // A cubic channel with 4 keys must bring 12 values, any other kind 4.
    const size_t perKey = channel.interpolation == AnimationInterpolation::CubicSpline ? 3 : 1;
    const auto refuse = [&](const char* why) {
        Log::warning("[AnimationClip] Channel for joint '" + channel.jointName + "' of clip '" + _name +
                     "' ignored: " + why + ".");
        return false;
    };
    if (keys == 0) return refuse("it has no keys");
    if (channel.values.size() != keys * perKey) return refuse("the value count does not match the keys");
    for (size_t i = 0; i < keys; ++i) {
        if (!std::isfinite(channel.times[i])) return refuse("a key time is not a number");
        // Equal neighbouring times pass, which allows a sudden jump between two keys.
        if (i > 0 && channel.times[i] < channel.times[i - 1]) return refuse("key times go backwards");
    }
    _length = std::max(_length, channel.times.back());
    _channels.push_back(std::move(channel));
    return true;
}

std::vector<int> AnimationClip::bind(const Skeleton& skeleton) const {
    std::vector<int> binding;
    binding.reserve(_channels.size());
    for (const AnimationChannel& c : _channels) binding.push_back(skeleton.findJoint(c.jointName));
    return binding;
}

glm::vec4 AnimationClip::sampleChannel(const AnimationChannel& c, float time) {
    const bool cubic = c.interpolation == AnimationInterpolation::CubicSpline;
    const auto value = [&](size_t key) { return cubic ? c.values[key * 3 + 1] : c.values[key]; };
    const size_t keys = c.times.size();
    if (keys == 0) return glm::vec4(0.f);
    // The negated test is true for NaN as well. With both ends handled here, the search below
    // always finds a key on each side.
    if (!(time > c.times.front())) return value(0);  // also a NaN time
    if (time >= c.times.back()) return value(keys - 1);

    // With keys at 0, 1 and 3 and time 1.5, right is 2, left is 1, the span is 2 and t is 0.25.
    const size_t right = static_cast<size_t>(std::upper_bound(c.times.begin(), c.times.end(), time) - c.times.begin());
    const size_t left = right - 1;
    const float span = c.times[right] - c.times[left];
    const float t = span > 0.f ? (time - c.times[left]) / span : 0.f;
    const bool rotation = c.path == AnimationPath::Rotation;

    switch (c.interpolation) {
        case AnimationInterpolation::Step: return value(left);
        case AnimationInterpolation::Linear:
            if (rotation) return toVec(glm::slerp(toQuat(value(left)), toQuat(value(right)), t));
            return glm::mix(value(left), value(right), t);
        case AnimationInterpolation::CubicSpline: {
            const float t2 = t * t, t3 = t2 * t;
            const glm::vec4 p0 = value(left), p1 = value(right);
            // Tangents are slopes per second, so they are scaled by the span to fit t, which runs
            // from 0 to 1.
            const glm::vec4 m0 = c.values[left * 3 + 2] * span;   // out-tangent of the left key
            const glm::vec4 m1 = c.values[right * 3 + 0] * span;  // in-tangent of the right key
            const glm::vec4 p = (2 * t3 - 3 * t2 + 1) * p0 + (t3 - 2 * t2 + t) * m0 + (-2 * t3 + 3 * t2) * p1 +
                                (t3 - t2) * m1;
            return rotation ? toVec(toQuat(p)) : p;
        }
    }
    return value(left);
}

void AnimationClip::sample(float time, const std::vector<int>& binding, Pose& pose) const {
    // A binding made before more channels were added is shorter; the extra channels are then
    // skipped.
    const size_t n = std::min(binding.size(), _channels.size());
    for (size_t i = 0; i < n; ++i) {
        const int joint = binding[i];
        if (joint < 0 || static_cast<size_t>(joint) >= pose.joints.size()) continue;
        const AnimationChannel& c = _channels[i];
        const glm::vec4 v = sampleChannel(c, time);
        JointPose& j = pose.joints[static_cast<size_t>(joint)];
        switch (c.path) {
            case AnimationPath::Translation: j.translation = glm::vec3(v); break;
            case AnimationPath::Rotation: j.rotation = toQuat(v); break;
            case AnimationPath::Scale: j.scale = glm::vec3(v); break;
        }
    }
}

}  // namespace engine
