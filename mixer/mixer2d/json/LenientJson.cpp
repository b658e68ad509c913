/*
 * Reads single members and arrays out of a parsed JSON document without failing on a wrong type.
 * The readers find the value through member, and the numeric ones pass it through number and then
 * through truncated or narrowed, which force it into the range of int or float. Those returning an
 * optional keep two cases apart: a missing key gives nothing, while a present value of the wrong
 * type gives zero, false or an empty list.
 */
#include "mixer/mixer2d/json/LenientJson.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace Halvane::MorbleMixer::Json {

const json* member(const json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::optional<double> number(const json* value) {
    if (!value) return std::nullopt;
    if (value->is_number()) return value->get<double>();
    if (value->is_string()) {
        const std::string& s = value->get_ref<const std::string&>();
        if (s.empty()) return std::nullopt;
        char* end = nullptr;
        // strtod takes the longest numeric start of the text, so "12px" reads as 12. If it
        // consumes nothing, as with "abc", end stays at the start and the text counts as no
        // number.
        const double parsed = std::strtod(s.c_str(), &end);
        if (end == s.c_str()) return std::nullopt;
        return parsed;
    }
    return std::nullopt;
}

namespace {
// Converting a double outside int's range is undefined behaviour, so the limits and NaN are
// handled before the cast. For example, -2.7 gives -2 and 1e12 gives the largest int.
int truncated(double v) {
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(std::trunc(v));
}
float narrowed(double v) {
    if (std::isnan(v)) return 0;
    const double limit = static_cast<double>(std::numeric_limits<float>::max());
    return static_cast<float>(v > limit ? limit : (v < -limit ? -limit : v));
}
}  // namespace

int intOr0(const json& object, const char* key) { return optInt(object, key).value_or(0); }

std::optional<int> optInt(const json& object, const char* key) {
    const json* value = member(object, key);
    if (!value) return std::nullopt;
    const auto n = number(value);
    // A key that is present but holds no number, such as null or "abc", yields 0 and not an empty
    // optional.
    return n ? truncated(*n) : 0;
}

std::optional<float> optFloat(const json& object, const char* key) {
    const json* value = member(object, key);
    if (!value) return std::nullopt;
    const auto n = number(value);
    return n ? narrowed(*n) : 0.f;
}

// The fallback serves only a missing key; a mistyped value has already become 0 in optFloat.
float floatOr(const json& object, const char* key, float fallback) { return optFloat(object, key).value_or(fallback); }

std::optional<bool> optBool(const json& object, const char* key) {
    const json* value = member(object, key);
    if (!value) return std::nullopt;
    if (value->is_boolean()) return value->get<bool>();
    // Numeric texts count here too: "1" is true and "0" is false, while the text "true" is no
    // number and ends as false.
    if (const auto n = number(value)) return *n != 0;
    return false;
}

std::string text(const json& object, const char* key) {
    const json* value = member(object, key);
    return value && value->is_string() ? value->get<std::string>() : std::string();
}

std::vector<std::string> texts(const json& object, const char* key) {
    std::vector<std::string> out;
    // An element that is not a text keeps its place as an empty one, so positions still match the
    // array.
    for (const json& item : arrayOrEmpty(object, key)) out.push_back(item.is_string() ? item.get<std::string>() : std::string());
    return out;
}

std::optional<std::vector<float>> optFloats(const json& object, const char* key) {
    const json* value = member(object, key);
    if (!value) return std::nullopt;
    std::vector<float> out;
    if (value->is_array()) {
        out.reserve(value->size());
        for (const json& item : *value) out.push_back(narrowed(number(&item).value_or(0)));
    }
    return out;
}

std::optional<std::vector<int>> optInts(const json& object, const char* key) {
    const json* value = member(object, key);
    if (!value) return std::nullopt;
    std::vector<int> out;
    if (value->is_array()) {
        out.reserve(value->size());
        for (const json& item : *value) out.push_back(truncated(number(&item).value_or(0)));
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

const json& objectOrEmpty(const json& object, const char* key) {
    static const json empty = json::object();
    const json* value = member(object, key);
    return value && value->is_object() ? *value : empty;
}

const json& arrayOrEmpty(const json& object, const char* key) {
    static const json empty = json::array();
    const json* value = member(object, key);
    return value && value->is_array() ? *value : empty;
}

}  // namespace Halvane::MorbleMixer::Json
