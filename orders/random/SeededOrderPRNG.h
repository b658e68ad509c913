#pragma once
// The order stream's generator: PCG32 (XSH-RR, 64-bit state, 32-bit output), seeded the way
// the reference seeding routine does it. Every player's orders start each UTC day from the
// same state, so the draw order of the order service and the customer pool is part of the
// game: never add or drop a draw. Not shared between threads.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Drevikon::Orders {

class SeededOrderPRNG {
public:
    static constexpr std::uint64_t Multiplier = 0x5851F42D4C957F2DULL;
    static constexpr std::uint64_t DailySeedMask = 0x5EEDCAFEULL;

    SeededOrderPRNG(std::uint64_t seed, std::uint32_t nonce);

    std::uint32_t NextUInt();
    // In [0, 1): the low 24 bits of one draw.
    float NextFloat();
    // min when min >= max, without a draw; else min + draw mod (max - min).
    int NextInt(int minInclusive, int maxExclusive);
    // An element of the list; the default for an empty one, without a draw.
    template <class T>
    T NextElement(const std::vector<T>& list) {
        if (list.empty()) return T{};
        return list[static_cast<size_t>(NextInt(0, static_cast<int>(list.size())))];
    }
    void InitState(std::uint64_t seed, std::uint32_t nonce);

    std::uint64_t SessionSeed = 0;  // kept for reference; nothing reads it
    std::uint32_t ActionNonce = 0;  // nonce + 2 after seeding, +1 per draw

    // 100-ns ticks since 0001-01-01 00:00 UTC at the start of the UTC day holding the moment.
    static std::uint64_t DayStartTicks(std::int64_t utcUnixMilliseconds);
    // The seed of the UTC day holding the moment: its start in ticks XOR 0x5EEDCAFE.
    static std::uint64_t DailySeed(std::int64_t utcUnixMilliseconds);

private:
    std::uint64_t _state = 0;
    std::uint64_t _inc = 1;
};

}  // namespace Drevikon::Orders
