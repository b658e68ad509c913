#pragma once
// Reading a JSON value as a 32-bit integer the way replies and shared-inventory objects carry
// them: an integer in range, a float with no fraction, or a decimal text. Anything else (an
// out-of-range number, other text, an object, an array) is not an integer.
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

}  // namespace Drevikon::Vozerud::Model
