/*
 * Produces a repeatable stream of draws from a seed and a nonce, and derives that seed from a
 * moment's UTC day. The float and integer draws are both cut from the same 32-bit step, so mixing
 * them keeps one shared position in the stream.
 */
#include "orders/random/SeededOrderPRNG.h"

namespace Drevikon::Orders {

namespace {
constexpr std::int64_t TicksAtUnixEpoch = 621'355'968'000'000'000LL;
constexpr std::int64_t MillisecondsPerDay = 86'400'000LL;
constexpr std::int64_t TicksPerMillisecond = 10'000LL;
}  // namespace

SeededOrderPRNG::SeededOrderPRNG(std::uint64_t seed, std::uint32_t nonce) {
    SessionSeed = seed;
    ActionNonce = nonce;
    InitState(seed, nonce);
}

void SeededOrderPRNG::InitState(std::uint64_t seed, std::uint32_t nonce) {
    // The increment is computed in 32 bits: the nonce's top bit falls off.
    _inc = static_cast<std::uint32_t>((nonce << 1) | 1u);
    _state = (seed + _inc) * Multiplier + _inc;
    // Adds to the counter instead of setting it, so seeding a live generator again moves
    // ActionNonce on by two more.
    ActionNonce += 2;
}

std::uint32_t SeededOrderPRNG::NextUInt() {
    const std::uint64_t old = _state;
    _state = old * Multiplier + (_inc | 1u);
    ++ActionNonce;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18) ^ old) >> 27);
    const auto rot = static_cast<std::uint32_t>(old >> 59);
    // A right rotation; the mask turns a left shift of 32, undefined when rot is 0, into 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

float SeededOrderPRNG::NextFloat() { return static_cast<float>(NextUInt() & 0xFFFFFFu) / 16777216.0f; }

int SeededOrderPRNG::NextInt(int minInclusive, int maxExclusive) {
    if (minInclusive >= maxExclusive) return minInclusive;
    // Subtracted in 64 bits, as the span of two ints can exceed an int.
    const auto range = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + NextUInt() % range);
}

std::uint64_t SeededOrderPRNG::DayStartTicks(std::int64_t utcUnixMilliseconds) {
    std::int64_t day = utcUnixMilliseconds / MillisecondsPerDay;
    // Division truncates toward zero: -1 ms gives day 0 with remainder -1, corrected to day -1.
    if (utcUnixMilliseconds % MillisecondsPerDay < 0) --day;  // floor for moments before 1970
    return static_cast<std::uint64_t>(TicksAtUnixEpoch + day * MillisecondsPerDay * TicksPerMillisecond);
}

std::uint64_t SeededOrderPRNG::DailySeed(std::int64_t utcUnixMilliseconds) {
    return DayStartTicks(utcUnixMilliseconds) ^ DailySeedMask;
}

}  // namespace Drevikon::Orders
