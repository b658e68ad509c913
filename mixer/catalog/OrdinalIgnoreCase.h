#pragma once
// Ordering of names that ignores ASCII case, for clip names ("Idle" and "IDLE" are one name).
#include <algorithm>
#include <string_view>

#include "engine/text/AsciiCase.h"

namespace Halvane::MorbleMixer3D {

struct OrdinalIgnoreCase {
    using is_transparent = void;
    static char fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
    bool operator()(std::string_view a, std::string_view b) const {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [](char x, char y) { return fold(x) < fold(y); });
    }
    static bool equal(std::string_view a, std::string_view b) { return engine::equalsIgnoringAsciiCase(a, b); }
};

}  // namespace Halvane::MorbleMixer3D
