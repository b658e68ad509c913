#pragma once
// Time points and the timer texts of the board.
//
// Two texts with distinct names, so overloading never picks the wrong one:
// - FormatTimeClock(seconds): "mm:ss", or "hh:mm:ss" from one hour on; whole days are dropped
//   (90,061 s gives "01:01:01"). The seconds are first taken to the nearest millisecond,
//   halves away from zero. Float and 64-bit seconds both land here.
// - FormatTimeCompact(seconds): "1h2m5s"-style, each part only when above 0 ("" for 0);
//   days are dropped here too.
// Negative durations show their components without a sign (and "mm:ss", as their hours are
// not above 0); a seconds value that is not a number or infinite shows as "00:00".
#include <chrono>
#include <cstdint>
#include <string>
#include <type_traits>

namespace Blendora::Core::Helpers {

class TimeExtensions {
public:
    using TimePoint = std::chrono::sys_time<std::chrono::milliseconds>;

    // 1970-01-01 00:00:00 UTC.
    static constexpr TimePoint UnixEpoch{};

    static TimePoint FromUnixTimeMilliseconds(std::int64_t milliseconds) {
        return UnixEpoch + std::chrono::milliseconds(milliseconds);
    }

    static std::string FormatTimeClock(double seconds);
    static std::string FormatTimeCompact(std::int64_t seconds);
    // Fractional seconds belong to the clock form; no silent truncation here.
    template <class F>
        requires std::is_floating_point_v<F>
    static std::string FormatTimeCompact(F seconds) = delete;
};

}  // namespace Blendora::Core::Helpers
