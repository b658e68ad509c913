#pragma once
// Every rule on a generator's charge and opening state, and the generator clock.
//
// A generator holds at most C drops ready (C = min(L - dropped, MaxDrop), L = MaxDrop * Stack
// for a limited generator, MaxDrop for an unlimited one); spent drops come back one per
// ChargeTime, but an empty generator offers drops again only once B = min(MinDrop, C) have
// gathered. While it charges, RemainChargeTime = ChargeTime - (now - StartChargingTime), and
// every charge already counted lies before StartChargingTime, so a catch-up run twice counts
// nothing twice.
//
// Every operation that takes an element does nothing (or answers none) unless the element's
// info type is Generator and it has a charge state and a kind.
//
// Clock: whole Unix seconds from CurrentTimeProvider, by default the engine's UTC clock.
// A clock that went back counts as no time passed; a ChargeTime of 0 or below charges at
// once (a generator with it is always full after a catch-up); both are config or clock
// faults that must not drain or fault the game.
// The provider may be read and replaced from any thread; the rules themselves run on the
// main loop, or on the start-up worker while the board is not live.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "core/config/elements/ElementGeneratorSettings.h"
#include "core/config/elements/GeneratableElement.h"
#include "core/field/IFieldElement.h"
#include "core/field/IGeneratorParameters.h"

namespace Blendora::Game::Helpers {

class FieldGeneratorElementExtensions {
public:
    using TimeProvider = std::function<std::int64_t()>;
    using ElementPtr = Core::FieldElements::FieldElementPtr;
    using Settings = Core::Configs::Elements::ElementGeneratorSettings;

    // Now, in whole Unix seconds.
    static std::int64_t GetCurrentTime();
    // The installed provider (never empty: the device clock when none was installed).
    static TimeProvider CurrentTimeProvider();
    // Replaces the provider; an empty one restores the device clock.
    static void SetCurrentTimeProvider(TimeProvider provider);

    // Brings opening and charge state up to the clock (both, for a generator that charges
    // while it opens).
    static void UpdateGenerator(const ElementPtr& element);
    // Spends one ready drop: none for a non-generator (or one with nothing ready), false
    // when a limited generator has just made its last drop, true otherwise.
    static std::optional<bool> TryGenerate(const ElementPtr& element);
    static void ChargeGenerator(const ElementPtr& element, std::int32_t count);
    // skipTime: seconds the new charge period has already run.
    static void ChargeGenerator(Core::FieldElements::IGeneratorParameters& parameters, const Settings& settings,
                                std::int32_t charged, std::int32_t skipTime);
    // The paid refill: a minimum batch ready at once, the running period kept.
    static void SkipCharging(const ElementPtr& element);
    static void TrySkipOpeningTime(const ElementPtr& element, std::int32_t seconds);
    static void TrySkipChargingTime(const ElementPtr& element, std::int32_t seconds);
    // The weighted pick of the next drop, from the engine's random source.
    static std::optional<Core::Configs::Elements::GeneratableElement> GetCandidateToGenerate(const ElementPtr& element);

    // The row of items that a roll in [0, sum of weights) lands on; none for no match.
    static std::optional<Core::Configs::Elements::GeneratableElement> CandidateAtRoll(
        std::span<const Core::Configs::Elements::GeneratableElement> items, std::int64_t roll);

    // L, C and B of the rules above, for a charge state and its settings.
    static std::int32_t LifetimeLimit(const Settings& settings);
    static std::int32_t Capacity(const Core::FieldElements::IGeneratorParameters& parameters, const Settings& settings);
    static std::int32_t MinimumBatch(const Core::FieldElements::IGeneratorParameters& parameters,
                                     const Settings& settings);
};

}  // namespace Blendora::Game::Helpers
