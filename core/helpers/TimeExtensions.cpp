#include "core/helpers/TimeExtensions.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace Blendora::Core::Helpers {

namespace {

struct Components {
    std::int64_t hours;  // 0..23 in size; days are dropped
    std::int64_t minutes;
    std::int64_t seconds;
};

// Components of a signed duration, each truncated toward zero and carrying the sign.
Components split(std::int64_t totalSeconds) {
    return Components{(totalSeconds / 3600) % 24, (totalSeconds / 60) % 60, totalSeconds % 60};
}

std::int64_t magnitude(std::int64_t v) { return v < 0 ? -v : v; }

}  // namespace

std::string TimeExtensions::FormatTimeClock(double seconds) {
    double milliseconds = std::round(seconds * 1000.0);  // halves away from zero
    // Far past any timer; clamped so the conversion below stays defined.
    constexpr double limit = 9.0e18;
    if (!std::isfinite(milliseconds)) milliseconds = 0;
    if (milliseconds > limit) milliseconds = limit;
    if (milliseconds < -limit) milliseconds = -limit;
    auto totalSeconds = static_cast<std::int64_t>(milliseconds) / 1000;
    Components c = split(totalSeconds);
    char text[16];
    if (c.hours > 0)
        std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(c.hours),
                      static_cast<long long>(magnitude(c.minutes)), static_cast<long long>(magnitude(c.seconds)));
    else
        std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(magnitude(c.minutes)),
                      static_cast<long long>(magnitude(c.seconds)));
    return text;
}

std::string TimeExtensions::FormatTimeCompact(std::int64_t seconds) {
    Components c = split(seconds);
    std::string text;
    if (c.hours > 0) text += std::to_string(c.hours) + "h";
    if (c.minutes > 0) text += std::to_string(c.minutes) + "m";
    if (c.seconds > 0) text += std::to_string(c.seconds) + "s";
    return text;
}

}  // namespace Blendora::Core::Helpers
