/*
 * Supplies time from the system's clocks or from stored values that move only on request. The
 * manual clock keeps its UTC reading as a start plus an offset, and advance moves that offset
 * together with the monotonic seconds.
 */
#include "engine/time/Clock.h"

#include <chrono>
#include <cmath>

namespace engine {

double SystemClock::monotonicSeconds() const {
    using namespace std::chrono;
    // Set on the first call, so readings count from then.
    static const auto start = steady_clock::now();
    return duration<double>(steady_clock::now() - start).count();
}

int64_t SystemClock::utcUnixMilliseconds() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

ManualClock::ManualClock(int64_t utcStartMilliseconds) : _utcStartMs(utcStartMilliseconds) {}

int64_t ManualClock::utcUnixMilliseconds() const {
    // Rounding happens only on reading, so small steps add up: three of 0.0004 s read as 1 ms.
    return _utcStartMs.load() + static_cast<int64_t>(std::llround(_utcOffsetSeconds.load() * 1000.0));
}

void ManualClock::advance(double seconds) {
    _seconds.store(_seconds.load() + seconds);
    _utcOffsetSeconds.store(_utcOffsetSeconds.load() + seconds);
}

void ManualClock::setUtcUnixMilliseconds(int64_t ms) {
    _utcStartMs.store(ms);
    _utcOffsetSeconds.store(0.0);
}

}  // namespace engine
