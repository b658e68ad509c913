#include "roster/labour/LaborShiftRecords.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "roster/state/GameClock.h"

namespace Drevikon::Vozerud::Labor {

int64_t LaborShiftActive::EndTimeUtcTicks() const {
    const double ticks = static_cast<double>(durationSeconds) * GameClock::TicksPerSecond;
    if (!std::isfinite(ticks)) return startTimeUtcTicks;
    const double end = static_cast<double>(startTimeUtcTicks) + ticks;
    constexpr double limit = 9.0e18;  // well inside int64, whatever a snapshot holds
    return static_cast<int64_t>(std::clamp(end, -limit, limit));
}

float LaborShiftActive::RemainingSecondsAt(int64_t nowUtcTicks) const {
    if (isCompletedManual) return 0.0f;
    // Elapsed in double precision, subtracted in single. The difference is taken in double so
    // that a snapshot's extreme start cannot overflow it.
    const double elapsed = (static_cast<double>(nowUtcTicks) - static_cast<double>(startTimeUtcTicks)) /
                           static_cast<double>(GameClock::TicksPerSecond);
    const float remaining = durationSeconds - static_cast<float>(elapsed);
    return std::isnan(remaining) ? 0.0f : std::max(0.0f, remaining);
}

float LaborShiftActive::RemainingSeconds() const { return RemainingSecondsAt(GameClock::UtcTicksNow()); }

float LaborShiftActive::ProgressClamped() const {
    const float progress = 1.0f - RemainingSeconds() / std::max(durationSeconds, 1.0f);
    return std::isnan(progress) ? 0.0f : std::clamp(progress, 0.0f, 1.0f);
}

}  // namespace Drevikon::Vozerud::Labor
