#pragma once
// The game clock shifts run on: the device's UTC time plus the server offset that the cloud
// state learns at each synchronisation. The cloud state lives above the roster and binds its
// authoritative reading here while it exists; unbound, the device's clock (engine::Time, which
// tests replace with a stepped one) is the game clock.
#include <cstdint>
#include <functional>

namespace Drevikon::Vozerud {

class GameClock {
public:
    // 100-ns ticks from 0001-01-01 UTC to 1970-01-01 UTC.
    static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;
    static constexpr int64_t TicksPerSecond = 10'000'000;

    // The authoritative reading in ticks since 0001-01-01 UTC.
    static void Bind(std::function<int64_t()> utcTicks);
    static void Unbind();
    static bool IsBound();

    static int64_t UtcTicksNow();
    static int64_t DeviceUtcTicks();
    static int64_t TicksFromUnixMilliseconds(int64_t unixMilliseconds);
};

}  // namespace Drevikon::Vozerud
