#pragma once
// A keyframed joint animation: per-joint translation, rotation and scale channels with step,
// linear or cubic keys, sampled at a time. Channels name their joint, so one clip plays on
// every skeleton that has joints of those names.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/mesh/Pose.h"

namespace engine {

class Skeleton;

enum class AnimationPath { Translation, Rotation, Scale };
enum class AnimationInterpolation { Step, Linear, CubicSpline };

struct AnimationChannel {
    std::string jointName;
    AnimationPath path = AnimationPath::Translation;
    AnimationInterpolation interpolation = AnimationInterpolation::Linear;
    // Key times in seconds, ascending.
    std::vector<float> times;
    // One value per key; rotations as quaternions (x, y, z, w), translation and scale in xyz.
    // Cubic keys hold three values each, in-tangent, value, out-tangent.
    std::vector<glm::vec4> values;
};

class AnimationClip {
public:
    explicit AnimationClip(std::string name = {}) : _name(std::move(name)) {}

    const std::string& name() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }

    // Adds a channel when its keys are well formed (times ascending and finite, the right
    // number of values); otherwise logs a warning and returns false. The length grows to the
    // last key time.
    bool addChannel(AnimationChannel channel);
    const std::vector<AnimationChannel>& channels() const { return _channels; }

    // Seconds; the last key time unless set otherwise.
    float length() const { return _length; }
    void setLength(float seconds) { _length = seconds; }

    // For each channel, the index of its joint in the skeleton, or -1.
    std::vector<int> bind(const Skeleton& skeleton) const;
    // Writes the animated joints of the pose at `time` (clamped into the key range);
    // joints the clip does not animate keep what the pose held.
    void sample(float time, const std::vector<int>& binding, Pose& pose) const;
    // One channel's value at `time`.
    static glm::vec4 sampleChannel(const AnimationChannel& channel, float time);

private:
    std::string _name;
    std::vector<AnimationChannel> _channels;
    float _length = 0.f;
};

}  // namespace engine
