#pragma once
// A keyframed float curve, as configs and effects carry them.
//
// Between two keys the curve is a cubic Hermite segment built from the left key's outTangent
// and the right key's inTangent (slopes in value per unit of time, scaled by the key interval).
// Outside the key range it holds the first or last value; one key gives a constant, no keys
// give 0. An infinite tangent on either side of a segment makes it a step that holds the left
// value. Weights and weightedMode are stored and saved but evaluation treats every segment as
// unweighted Hermite; a weighted key is therefore an approximation of its designed shape.
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <vector>

namespace engine {

enum class WeightedMode { None = 0, In = 1, Out = 2, Both = 3 };

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
    float inWeight = 1 / 3.f;
    float outWeight = 1 / 3.f;
    WeightedMode weightedMode = WeightedMode::None;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys are sorted by time (keys with equal times keep their order).
    explicit AnimationCurve(std::vector<Keyframe> keys);

    static AnimationCurve linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Flat tangents at both ends: slow start, slow finish.
    static AnimationCurve easeInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve constant(float timeStart, float timeEnd, float value);

    float evaluate(float time) const;

    // Inserts the key in time order and returns its index; -1 (nothing added) when a key
    // already sits at that time.
    int addKey(const Keyframe& key);
    int addKey(float time, float value);
    const std::vector<Keyframe>& keys() const { return _keys; }
    void setKeys(std::vector<Keyframe> keys);
    size_t length() const { return _keys.size(); }

    // {"keys":[{"time":..,"value":..,"inTangent":..,"outTangent":..}]}; weights and
    // "weightedMode" (0..3) are written only when they differ from the defaults, infinite
    // tangents as the texts "Infinity" / "-Infinity".
    nlohmann::json toJson() const;
    // Nothing (and a logged error) when the shape is wrong; missing tangents read as 0.
    static std::optional<AnimationCurve> fromJson(const nlohmann::json& json);

private:
    // Saved: the keys, sorted by time.
    std::vector<Keyframe> _keys;
};

}  // namespace engine
