#pragma once
// Compact amount texts for cards and badges: plain below 1,000, then "K", "M" and "B" with at
// most one decimal, a leading "-" for negatives. Divisions are in double precision and
// roundings take halves away from zero, so 1,250 gives "1.3K" and 15,500 "16K"; between
// 10,000 and 999,999 no decimal is shown, and an amount that rounds up to the next unit keeps
// its unit (999,600 gives "1000K"). The most negative amount has its magnitude taken in
// unsigned arithmetic, so it formats like any other.
#include <cstdint>
#include <string>

namespace Drevikon::Core {

class NumberFormatter {
public:
    static std::string FormatCompact(std::int64_t amount);
};

}  // namespace Drevikon::Core
