#pragma once
// Reading a JSON value as a 32-bit integer the way replies and shared-inventory objects carry
// them: an integer in range, a float with no fraction, or a decimal text. Anything else (an
// out-of-range number, other text, an object, an array) is not an integer.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <string>

namespace Drevikon::Vozerud::Model {

template <class BasicJson>
std::optional<int32_t> JsonToInt32(const BasicJson& v) {
    constexpr auto lo = std::numeric_limits<int32_t>::min();
    constexpr auto hi = std::numeric_limits<int32_t>::max();
    if (v.is_number_unsigned()) {
        const auto u = v.template get<uint64_t>();
        if (u <= static_cast<uint64_t>(hi)) return static_cast<int32_t>(u);
    } else if (v.is_number_integer()) {
        const auto i = v.template get<int64_t>();
        if (i >= lo && i <= hi) return static_cast<int32_t>(i);
    } else if (v.is_number_float()) {
        const double d = v.template get<double>();
        if (std::isfinite(d) && d == std::floor(d) && d >= lo && d <= hi) return static_cast<int32_t>(d);
    } else if (v.is_string()) {
        const auto& s = v.template get_ref<const std::string&>();
        if (s.empty() || s.size() > 12) return std::nullopt;
        size_t used = 0;
        try {
            const long long n = std::stoll(s, &used, 10);
            if (used == s.size() && n >= lo && n <= hi) return static_cast<int32_t>(n);
        } catch (const std::exception&) {
        }
    }
    return std::nullopt;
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
