#pragma once
// Reading a JSON value as a 32-bit integer the way replies and shared-inventory objects carry
// them: an integer in range, a float with no fraction, or a decimal text. Anything else (an
// out-of-range number, other text, an object, an array) is not an integer.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

#include "core/utils/JsonMembers.h"

namespace Drevikon::Vozerud::Model {

template <class BasicJson>
std::optional<int32_t> JsonToInt32(const BasicJson& v) {
    return Blendora::Core::Utils::JsonInteger<int32_t>(v, Blendora::Core::Utils::IntegersFloatsOrTexts);
}

// A float as the double with the fewest digits that reads back as the same float, so stored
// forms say 1.5 rather than 1.5000000xx; non-finite values give 0.
inline double ShortestFloatAsDouble(float value) {
    if (!std::isfinite(value)) return 0.0;
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    double shortest = 0.0;
    std::from_chars(buffer, end, shortest);
    return shortest;
}

}  // namespace Drevikon::Vozerud::Model
