#include "board/services/user/EnergyRegeneration.h"

#include <algorithm>
#include <limits>

namespace Blendora::Game::Services {

std::int64_t EnergyRegeneration::Elapsed(std::int64_t start, std::int64_t now) {
    std::int64_t elapsed = 0;
    // A start far in the past (a damaged record) saturates instead of overflowing.
    if (__builtin_sub_overflow(now, start, &elapsed)) return now > start ? std::numeric_limits<std::int64_t>::max() : 0;
    return std::max<std::int64_t>(elapsed, 0);
}

EnergyRegeneration::State EnergyRegeneration::CatchUp(State state, std::int32_t cap, std::int32_t restoreTime,
                                                      std::int64_t now) {
    if (state.Energy >= cap) return {state.Energy, -1};
    if (restoreTime <= 0) return state;
    const std::int64_t periods = Elapsed(state.RestoringStartTime, now) / restoreTime;
    // Energy is below the cap here, so the sum is taken in 64 bits and the result fits 32.
    const std::int64_t energy = std::min<std::int64_t>(std::int64_t{state.Energy} + periods, cap);
    if (energy >= cap) return {static_cast<std::int32_t>(energy), -1};
    // periods × restoreTime ≤ now − start, so the new start is at most now.
    return {static_cast<std::int32_t>(energy), state.RestoringStartTime + periods * restoreTime};
}

std::int64_t EnergyRegeneration::RemainingTime(std::int64_t restoringStartTime, std::int32_t restoreTime,
                                               std::int64_t now) {
    if (restoringStartTime < 0 || restoreTime <= 0) return -1;
    const std::int64_t elapsed = Elapsed(restoringStartTime, now);
    // A start ahead of the clock (the clock was set back) waits at most one period.
    return std::clamp<std::int64_t>(std::int64_t{restoreTime} - std::min<std::int64_t>(elapsed, restoreTime), 0,
                                    restoreTime);
}

}  // namespace Blendora::Game::Services
