/*
 * Keeps keyframes sorted by time, samples the curve between them and carries them to and from
 * JSON. The constructor, the factories and fromJson all pass through setKeys, which sorts; addKey
 * inserts in place. That order is what the binary searches in evaluate and addKey depend on.
 * Reading is all or nothing: one bad key refuses the whole curve.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/log/Log.h"

namespace engine {

namespace {

// Orders by time alone. Times must not be NaN, or this is no longer a valid ordering for the sort
// and the searches.
bool keyBefore(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

nlohmann::json tangentToJson(float tangent) {
    // JSON has no number for infinity and the library would write null, which tangentFromJson
    // refuses; hence the texts.
    if (std::isinf(tangent)) return tangent > 0 ? "Infinity" : "-Infinity";
    return tangent;
}

// A missing tangent reads as 0; anything but a number or the two infinity texts is refused.
bool tangentFromJson(const nlohmann::json& key, const char* name, float& out) {
    auto it = key.find(name);
    if (it == key.end()) {
        out = 0.0f;
        return true;
    }
    if (it->is_number()) {
        out = it->get<float>();
        return true;
    }
    if (it->is_string()) {
        const auto& text = it->get_ref<const std::string&>();
        if (text == "Infinity" || text == "-Infinity") {
            out = text[0] == '-' ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
            return true;
        }
    }
    return false;
}

// A finite number that fits a float; anything larger would be written back as null, which no
// reader takes.
bool floatFromJson(const nlohmann::json& value, float& out) {
    if (!value.is_number()) return false;
    // Read as a double so that a value such as 1e300 is still seen as too large before it is
    // narrowed.
    const double d = value.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
    out = static_cast<float>(d);
    return true;
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) { setKeys(std::move(keys)); }

void AnimationCurve::setKeys(std::vector<Keyframe> keys) {
    // Stability matters for keys that share a time, since they form a jump: just before that time
    // the segment ends at the first of them, and from that time on it starts at the last.
    std::stable_sort(keys.begin(), keys.end(), keyBefore);
    _keys = std::move(keys);
}

AnimationCurve AnimationCurve::linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    const float span = timeEnd - timeStart;
    // Equal tangents at both ends turn the cubic into a straight line: from (0, 0) to (2, 10) the
    // slope is 5, and time 1 gives 5. Equal times get slope 0 to avoid dividing by zero. The outer
    // tangents stay 0 because evaluate holds the end values outside the range.
    const float slope = span == 0.0f ? 0.0f : (valueEnd - valueStart) / span;
    return AnimationCurve({Keyframe{timeStart, valueStart, 0.0f, slope}, Keyframe{timeEnd, valueEnd, slope, 0.0f}});
}

AnimationCurve AnimationCurve::easeInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    return AnimationCurve({Keyframe{timeStart, valueStart, 0.0f, 0.0f}, Keyframe{timeEnd, valueEnd, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::constant(float timeStart, float timeEnd, float value) {
    return AnimationCurve({Keyframe{timeStart, value, 0.0f, 0.0f}, Keyframe{timeEnd, value, 0.0f, 0.0f}});
}

float AnimationCurve::evaluate(float time) const {
    if (_keys.empty()) return 0.0f;
    // Written as a negated comparison so that a NaN time also lands here and gives the first
    // value.
    if (_keys.size() == 1 || !(time > _keys.front().time)) return _keys.front().value;
    if (time >= _keys.back().time) return _keys.back().value;

    // First key after `time`; the range checks above guarantee one before it too.
    auto right = std::upper_bound(_keys.begin(), _keys.end(), time,
                                  [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& a = *(right - 1);
    const Keyframe& b = *right;
    // Greater than zero even with duplicate times, because the search leaves a.time <= time <
    // b.time. The division below relies on this.
    const float span = b.time - a.time;
    // Must come before the polynomial: at the left key h10 is 0, and 0 times infinity would give
    // NaN.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;

    const float s = (time - a.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    // With flat tangents from (0, 0) to (1, 10), time 0.25 gives h01 = 0.1875 - 0.03125 = 0.15625
    // and so 1.5625, well below the 2.5 of a straight line.
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

int AnimationCurve::addKey(const Keyframe& key) {
    auto at = std::lower_bound(_keys.begin(), _keys.end(), key, keyBefore);
    // The search stops at the first key that is not earlier, so a key with the same time can only
    // be here. The match is exact, and unlike setKeys this refuses duplicates.
    if (at != _keys.end() && at->time == key.time) return -1;
    // Inserting can move the storage, so the iterator is replaced before the index is taken from
    // it.
    at = _keys.insert(at, key);
    return static_cast<int>(at - _keys.begin());
}

// Both tangents stay 0, so the curve levels off at the new key.
int AnimationCurve::addKey(float time, float value) { return addKey(Keyframe{time, value}); }

nlohmann::json AnimationCurve::toJson() const {
    nlohmann::json keys = nlohmann::json::array();
    // The yardstick for leaving out weights. fromJson starts each key from the same defaults, so
    // an omitted weight comes back unchanged.
    const Keyframe defaults;
    for (const auto& k : _keys) {
        nlohmann::json key = {{"time", k.time},
                              {"value", k.value},
                              {"inTangent", tangentToJson(k.inTangent)},
                              {"outTangent", tangentToJson(k.outTangent)}};
        if (k.inWeight != defaults.inWeight) key["inWeight"] = k.inWeight;
        if (k.outWeight != defaults.outWeight) key["outWeight"] = k.outWeight;
        if (k.weightedMode != WeightedMode::None) key["weightedMode"] = static_cast<int>(k.weightedMode);
        keys.push_back(std::move(key));
    }
    return {{"keys", std::move(keys)}};
}

std::optional<AnimationCurve> AnimationCurve::fromJson(const nlohmann::json& json) {
    if (!json.is_object() || !json.contains("keys") || !json["keys"].is_array()) {
        Log::error("[AnimationCurve] A curve needs a \"keys\" list.");
        return std::nullopt;
    }
    std::vector<Keyframe> keys;
    size_t index = 0;
    for (const auto& item : json["keys"]) {
        Keyframe k;
        // Types are checked before the values are fetched, as get throws on a wrong type. The
        // order of the tests also keeps the lookups away from items that are not objects.
        const bool timed = item.is_object() && item.contains("time") && item["time"].is_number() &&
                           item.contains("value") && item["value"].is_number();
        bool ok = timed && tangentFromJson(item, "inTangent", k.inTangent) &&
                  tangentFromJson(item, "outTangent", k.outTangent);
        if (ok) {
            k.time = item["time"].get<float>();
            k.value = item["value"].get<float>();
            if (item.contains("inWeight")) ok = floatFromJson(item["inWeight"], k.inWeight);
            if (ok && item.contains("outWeight")) ok = floatFromJson(item["outWeight"], k.outWeight);
            if (ok && item.contains("weightedMode")) {
                const auto& mode = item["weightedMode"];
                // Only whole numbers from 0 to 3 pass, so the cast below always yields a named
                // mode; 2.0 is refused.
                ok = mode.is_number_integer() && mode.get<int64_t>() >= 0 && mode.get<int64_t>() <= 3;
                if (ok) k.weightedMode = static_cast<WeightedMode>(mode.get<int>());
            }
        }
        // Time and value must be finite for sorting and interpolation to work. Tangents are left
        // out of this test because an infinite one is valid and means a step.
        if (!ok || !std::isfinite(k.time) || !std::isfinite(k.value)) {
            Log::error("[AnimationCurve] Key " + std::to_string(index) + " is not a valid keyframe.");
            return std::nullopt;
        }
        keys.push_back(k);
        ++index;
    }
    // The constructor sorts, so the keys may be listed in any order. An empty list is accepted and
    // gives a curve that evaluates to 0.
    return AnimationCurve(std::move(keys));
}

}  // namespace engine
