#pragma once
// Reading and writing the roster's enumerations by their value names.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "roster/model/OrdinalIgnoreCase.h"

namespace Drevikon::Vozerud::Model::detail {

template <size_t N>
std::string nameOf(const std::array<std::string_view, N>& names, int32_t value) {
    if (value >= 0 && static_cast<size_t>(value) < N) return std::string(names[static_cast<size_t>(value)]);
    return std::to_string(value);
}

// The index of the name that matches ignoring case; 0 (the first value) for empty or unknown text.
template <size_t N>
int32_t indexOf(const std::array<std::string_view, N>& names, std::string_view text) {
    for (size_t i = 0; i < N; ++i)
        if (OrdinalIgnoreCase::equal(names[i], text)) return static_cast<int32_t>(i);
    return 0;
}

}  // namespace Drevikon::Vozerud::Model::detail
