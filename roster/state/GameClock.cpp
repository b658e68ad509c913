/*
 * Answers time queries through one process-wide replaceable reader, falls back to the device's
 * Unix milliseconds turned into ticks, and registers a reset that drops the reader.
 */
#include "roster/state/GameClock.h"

#include <utility>

#include "engine/globals/GlobalResets.h"
#include "engine/time/Time.h"

namespace Drevikon::Vozerud {

namespace {
std::function<int64_t()>& bound() {
    static std::function<int64_t()> ticks;
    return ticks;
}
}  // namespace

void GameClock::Bind(std::function<int64_t()> utcTicks) { bound() = std::move(utcTicks); }
void GameClock::Unbind() { bound() = nullptr; }
bool GameClock::IsBound() { return static_cast<bool>(bound()); }

int64_t GameClock::TicksFromUnixMilliseconds(int64_t unixMilliseconds) {
    // A millisecond is 10,000 ticks of 100 ns, so 1,000 ms adds 10,000,000 ticks, exactly
    // TicksPerSecond, to the epoch.
    return UnixEpochTicks + unixMilliseconds * 10'000;
}

int64_t GameClock::DeviceUtcTicks() { return TicksFromUnixMilliseconds(engine::Time::utcUnixMilliseconds()); }

int64_t GameClock::UtcTicksNow() {
    if (auto& ticks = bound()) return ticks();
    return DeviceUtcTicks();
}

}  // namespace Drevikon::Vozerud

namespace {
[[maybe_unused]] const bool kResetRegistered =
    engine::GlobalResets::add(engine::ResetStage::Services, "Drevikon::Vozerud::GameClock", &Drevikon::Vozerud::GameClock::Unbind);
}  // namespace
