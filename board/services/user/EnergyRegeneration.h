#pragma once
// The energy regeneration rules, in one place: one point per restore period up to the cap.
// The restore start is Unix seconds of the device's UTC clock, or -1 while energy is full.
//
// Time that runs backwards (a clock set back) counts as no time: it never takes energy away.
// A restore period of 0 or less means regeneration is off: no catch-up and no countdown.
#include <cstdint>

namespace Blendora::Game::Services {

class EnergyRegeneration {
public:
    struct State {
        std::int32_t Energy = 0;
        std::int64_t RestoringStartTime = 0;
        bool operator==(const State&) const = default;
    };

    // The whole periods that passed since the restore start, added up to the cap. At or above
    // the cap the energy is kept and the start becomes -1; below it the start moves on by the
    // periods added, so the part of a period already run carries over.
    static State CatchUp(State state, std::int32_t cap, std::int32_t restoreTime, std::int64_t now);

    // Seconds until the next point, for the countdown: -1 (hide it) when no period runs or
    // regeneration is off; otherwise between 0 and the period, never -1, so a running period is
    // never mistaken for full energy (0 means the point is due now).
    static std::int64_t RemainingTime(std::int64_t restoringStartTime, std::int32_t restoreTime, std::int64_t now);

    // now − start, 0 when the clock is behind the start.
    static std::int64_t Elapsed(std::int64_t start, std::int64_t now);
};

}  // namespace Blendora::Game::Services
