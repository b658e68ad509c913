#include "engine/text/Rounding.h"

#include <cmath>

#include "engine/text/DecimalDigits.h"

namespace engine {

namespace {

template <typename T>
T halfToEven(T x) {
    if (!std::isfinite(x)) return x;
    // Exact for every finite value: below 2^52 (2^23 for float) the difference is exact,
    // above it x is already whole and the difference is 0.
    const T lower = std::floor(x);
    const T rest = x - lower;
    T result = lower;
    if (rest > T(0.5)) {
        result = lower + T(1);
    } else if (rest == T(0.5)) {
        result = std::fmod(lower, T(2)) == T(0) ? lower : lower + T(1);
    }
    return result == T(0) ? std::copysign(T(0), x) : result;
}

}  // namespace

double roundHalfAwayFromZero(double x, int digits) {
    if (!std::isfinite(x)) return x;
    auto d = text_detail::DecimalDigits::fromDouble(x);
    d.roundToDecimals(digits);
    return d.toDouble();
}

double roundHalfToEven(double x) { return halfToEven(x); }

float roundHalfToEven(float x) { return halfToEven(x); }

}  // namespace engine
