/*
 * Runs a generator's charge as arithmetic on timestamps: nothing ticks here, UpdateGenerator works
 * out from the stored start how many periods have passed. Finished periods collect in ChargedCount
 * and move to AvailableToDrop once a minimum batch is together, or at once while drops are still
 * ready. TryGenerate spends a drop and starts the clock when it is idle; the skip and charge
 * methods move the same fields ahead. A StartChargingTime of 0 means no charge is running. The
 * current time comes from one replaceable clock in whole seconds, shared by all generators.
 */
#include "board/generators/FieldGeneratorElementExtensions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>

#include "core/config/elements/ElementConfig.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/time/Time.h"
#include "engine/globals/GlobalResets.h"

namespace Blendora::Game::Helpers {

using Core::Configs::Elements::GeneratableElement;
using Core::Configs::Types::ElementType;
using Core::FieldElements::IGeneratorParameters;
using Settings = FieldGeneratorElementExtensions::Settings;
using TimeProvider = FieldGeneratorElementExtensions::TimeProvider;

namespace {

std::int64_t deviceUnixSeconds() { return engine::Time::utcUnixSeconds(); }

// The provider is swapped whole under the lock and called outside it, so a slow provider
// never blocks a replacement and a replacement never frees a provider that is running.
struct ClockState {
    std::mutex mutex;
    std::shared_ptr<const TimeProvider> provider = std::make_shared<const TimeProvider>(deviceUnixSeconds);
};

ClockState& clockState() {
    static ClockState state;
    return state;
}

// The returned pointer keeps the provider alive for the caller after the lock is released.
std::shared_ptr<const TimeProvider> installedProvider() {
    ClockState& state = clockState();
    std::lock_guard lock(state.mutex);
    return state.provider;
}

std::int32_t clampToInt32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// A generator's charge state with its kind's settings; the kind is held while in use.
struct Generator {
    IGeneratorParameters& parameters;
    Core::Configs::Elements::ElementConfigPtr config;
    const Settings& settings() const { return config->GeneratorSettings; }
};

// Empty unless the element is of type Generator and has both charge parameters and a kind, so
// callers need no null checks of their own.
std::optional<Generator> generatorOf(const Core::FieldElements::FieldElementPtr& element) {
    if (!element) return std::nullopt;
    const auto& info = element->InfoParameters();
    const auto& parameters = element->GeneratorParameters();
    const auto& configParameters = element->ConfigParameters();
    if (!info || info->Type() != ElementType::Generator || !parameters || !configParameters ||
        !configParameters->ElementConfig())
        return std::nullopt;
    return Generator{*parameters, configParameters->ElementConfig()};
}

}  // namespace

std::int64_t FieldGeneratorElementExtensions::GetCurrentTime() {
    auto provider = installedProvider();
    return (*provider)();
}

TimeProvider FieldGeneratorElementExtensions::CurrentTimeProvider() { return *installedProvider(); }

void FieldGeneratorElementExtensions::SetCurrentTimeProvider(TimeProvider provider) {
    // An empty provider stands for the device clock, so GetCurrentTime has something to call. The
    // replacement is made before the lock is taken, which keeps the locked part to a swap.
    auto replacement = std::make_shared<const TimeProvider>(provider ? std::move(provider) : deviceUnixSeconds);
    ClockState& state = clockState();
    std::lock_guard lock(state.mutex);
    state.provider.swap(replacement);
    // The old provider is released after the lock, in replacement's destructor.
}

// With MaxDrop 10 and Stack 3 a limited generator gives 30 drops in its life. The product is taken
// in 64 bits and then cut to the 32-bit range, so it can't wrap.
std::int32_t FieldGeneratorElementExtensions::LifetimeLimit(const Settings& settings) {
    if (settings.IsUnlimited) return settings.MaxDrop;
    return clampToInt32(static_cast<std::int64_t>(settings.MaxDrop) * settings.Stack);
}

std::int32_t FieldGeneratorElementExtensions::Capacity(const IGeneratorParameters& parameters,
                                                       const Settings& settings) {
    // Near the end of its life the remainder decides: a limit of 30 with 25 dropped leaves 5, even
    // with a MaxDrop of 10.
    std::int64_t left = static_cast<std::int64_t>(LifetimeLimit(settings)) - parameters.DroppedElements();
    // More drops made than the lifetime allows (a damaged record) holds nothing, not less.
    return clampToInt32(std::max<std::int64_t>(0, std::min<std::int64_t>(left, settings.MaxDrop)));
}

std::int32_t FieldGeneratorElementExtensions::MinimumBatch(const IGeneratorParameters& parameters,
                                                           const Settings& settings) {
    // Capped by the capacity so the last drops can still be released: with MinDrop 6 and 5 left, a
    // batch of 6 would never come together.
    return std::min(settings.MinDrop, Capacity(parameters, settings));
}

void FieldGeneratorElementExtensions::UpdateGenerator(const ElementPtr& element) {
    auto generator = generatorOf(element);
    if (!generator) return;
    const Settings& settings = generator->settings();
    const std::int64_t now = GetCurrentTime();

    if (const auto& opening = element->GeneratorOpenParameters(); opening && opening->StartOpeningTime() != 0) {
        const std::int64_t opened = std::max<std::int64_t>(0, now - opening->StartOpeningTime());
        // Still opening: its charge, if it charges meanwhile, is caught up all the same.
        if (opened < settings.OpenTime)
            opening->RemainingTime().SetValue(static_cast<float>(settings.OpenTime - opened));
        else
            element->SetGeneratorOpenParameters(nullptr);
    }

    IGeneratorParameters& p = generator->parameters;
    if (p.StartChargingTime() == 0) return;

    const std::int64_t chargeTime = settings.ChargeTime;
    const std::int64_t capacity = Capacity(p, settings);
    const std::int64_t batch = MinimumBatch(p, settings);
    // When the clock was set back, elapsed and rest are both 0, and the current period starts over
    // from now.
    const std::int64_t elapsed = std::max<std::int64_t>(0, now - p.StartChargingTime());
    // A period of no length is over at once: the generator fills up.
    const std::int64_t periods = chargeTime > 0 ? elapsed / chargeTime : capacity;
    const std::int64_t rest = chargeTime > 0 ? elapsed % chargeTime : 0;
    const std::int64_t gathered = std::min<std::int64_t>(p.ChargedCount() + periods, capacity);

    p.SetMinDropFullChargeTime(static_cast<float>(batch * chargeTime));
    // The begun period is carried over: with ChargeTime 10, start 100 and now 127, two periods are
    // counted and rest is 7, so the start becomes 120 and a second update at 127 counts nothing
    // twice.
    p.SetStartChargingTime(now - rest);
    std::int64_t available = 0;
    if (p.AvailableToDrop() > 0) {
        available = static_cast<std::int64_t>(p.AvailableToDrop()) + gathered;
        p.SetChargedCount(0);
    } else if (gathered < batch) {
        p.SetChargedCount(clampToInt32(gathered));
    } else {
        available = gathered;
        p.SetChargedCount(0);
    }

    const std::int64_t ready = std::min(available, capacity);
    p.SetRemainChargeTime(static_cast<float>(chargeTime - rest));
    if (ready == 0) {
        // The rest of this period plus the whole ones still needed: ChargeTime 10, rest 7, batch 3
        // and gathered 1 give 3 + 10 × 1 = 13 seconds.
        p.MinDropChargeTime().SetValue(static_cast<float>((chargeTime - rest) + chargeTime * (batch - 1 - gathered)));
    } else {
        p.MinDropChargeTime().SetValue(0.0f);
        // A full generator stops its clock, so time spent full earns nothing; the next drop starts
        // it again.
        if (ready >= capacity) {
            p.SetRemainChargeTime(0.0f);
            p.SetStartChargingTime(0);
        }
    }
    p.SetAvailableToDrop(clampToInt32(ready));
}

// None means nothing was spent, false that this was the last drop of its lifetime, true that the
// generator goes on.
std::optional<bool> FieldGeneratorElementExtensions::TryGenerate(const ElementPtr& element) {
    auto generator = generatorOf(element);
    if (!generator) return std::nullopt;
    IGeneratorParameters& p = generator->parameters;
    const Settings& settings = generator->settings();
    if (p.AvailableToDrop() <= 0) {
        engine::Log::error("[FieldGeneratorElementExtensions] A drop was asked of a generator with none ready; "
                           "nothing was spent.");
        return std::nullopt;
    }

    p.SetAvailableToDrop(p.AvailableToDrop() - 1);
    if (!settings.IsUnlimited) {
        p.SetDroppedElements(clampToInt32(static_cast<std::int64_t>(p.DroppedElements()) + 1));
        if (p.AvailableToDrop() == 0 && p.DroppedElements() >= LifetimeLimit(settings)) return false;
    }

    const std::int64_t chargeTime = settings.ChargeTime;
    // Taken after the drop is counted, since the count can lower the capacity and with it the
    // batch.
    const std::int64_t batch = MinimumBatch(p, settings);
    p.SetMinDropFullChargeTime(static_cast<float>(batch * chargeTime));
    // A charge already under way keeps its start; restarting it at each drop would lose the time
    // gathered.
    if (!p.Charging()) {
        p.SetStartChargingTime(GetCurrentTime());
        p.SetRemainChargeTime(static_cast<float>(chargeTime));
    }
    // With the last ready drop gone, the wait is for a whole batch: 10 seconds remaining,
    // ChargeTime 10, batch 3 and nothing charged give 10 + 20 = 30.
    if (p.AvailableToDrop() == 0)
        p.MinDropChargeTime().SetValue(p.RemainChargeTime() +
                                       static_cast<float>(chargeTime * (batch - 1 - p.ChargedCount())));
    return true;
}

void FieldGeneratorElementExtensions::ChargeGenerator(const ElementPtr& element, std::int32_t count) {
    auto generator = generatorOf(element);
    if (!generator) return;
    ChargeGenerator(generator->parameters, generator->settings(), count, 0);
}

// Here charged counts finished periods and skipTime the seconds already gone in the one now begun;
// the progress of the former period is replaced.
void FieldGeneratorElementExtensions::ChargeGenerator(IGeneratorParameters& p, const Settings& settings,
                                                      std::int32_t charged, std::int32_t skipTime) {
    p.SetChargedCount(clampToInt32(static_cast<std::int64_t>(p.ChargedCount()) + charged));
    const std::int64_t chargeTime = settings.ChargeTime;
    const std::int32_t capacity = Capacity(p, settings);
    const std::int32_t batch = MinimumBatch(p, settings);

    p.SetRemainChargeTime(static_cast<float>(chargeTime - skipTime));
    p.SetMinDropFullChargeTime(static_cast<float>(batch * chargeTime));
    p.SetStartChargingTime(GetCurrentTime() - skipTime);
    if (p.AvailableToDrop() > 0 || p.ChargedCount() >= batch) {
        p.SetAvailableToDrop(clampToInt32(static_cast<std::int64_t>(p.AvailableToDrop()) + p.ChargedCount()));
        p.SetChargedCount(0);
    }

    const std::int32_t ready = std::min(p.AvailableToDrop(), capacity);
    if (ready == capacity) {
        p.SetStartChargingTime(0);
        p.SetRemainChargeTime(0.0f);
        p.SetChargedCount(0);
    }
    p.SetAvailableToDrop(ready);
}

void FieldGeneratorElementExtensions::SkipCharging(const ElementPtr& element) {
    auto generator = generatorOf(element);
    if (!generator) return;
    IGeneratorParameters& p = generator->parameters;
    const Settings& settings = generator->settings();

    const std::int64_t left = static_cast<std::int64_t>(LifetimeLimit(settings)) - p.DroppedElements();
    const std::int32_t batch = clampToInt32(std::min<std::int64_t>(settings.MinDrop, left));
    p.MinDropChargeTime().SetValue(0.0f);
    p.SetChargedCount(0);
    const auto remainWhole = static_cast<std::int64_t>(std::trunc(p.RemainChargeTime()));
    // Keeps the progress of the current period: with ChargeTime 10 and 4.6 remaining, 4 is left
    // after truncation and the start is set 6 seconds back.
    p.SetStartChargingTime(GetCurrentTime() - (settings.ChargeTime - remainWhole));
    p.SetAvailableToDrop(batch);
}

void FieldGeneratorElementExtensions::TrySkipOpeningTime(const ElementPtr& element, std::int32_t seconds) {
    if (!generatorOf(element)) return;
    const auto& opening = element->GeneratorOpenParameters();
    if (!opening || !opening->IsOpening()) return;
    opening->RemainingTime().SetValue(opening->RemainingTime().Value() - static_cast<float>(seconds));
}

void FieldGeneratorElementExtensions::TrySkipChargingTime(const ElementPtr& element, std::int32_t seconds) {
    auto generator = generatorOf(element);
    if (!generator) return;
    IGeneratorParameters& p = generator->parameters;
    if (!p.Charging()) return;
    const Settings& settings = generator->settings();
    const std::int64_t chargeTime = settings.ChargeTime;

    p.MinDropChargeTime().SetValue(p.MinDropChargeTime().Value() - static_cast<float>(seconds));
    const std::int64_t left = static_cast<std::int64_t>(std::trunc(p.RemainChargeTime())) - seconds;
    // Exactly 0 is no overrun: the start then lies a full period back, and the next
    // UpdateGenerator counts that period.
    if (left < 0) {
        // Guards the divisions below; a period of no length fills the generator at once.
        if (chargeTime <= 0) {
            ChargeGenerator(p, settings, Capacity(p, settings), 0);
            return;
        }
        const std::int64_t over = -left;
        // The 1 is the period that was running: with ChargeTime 10, 4 remaining and 27 skipped,
        // over is 23, so 3 periods are charged and the next is 3 seconds in.
        ChargeGenerator(p, settings, clampToInt32(1 + over / chargeTime), clampToInt32(over % chargeTime));
        return;
    }
    p.SetRemainChargeTime(static_cast<float>(left));
    p.SetStartChargingTime(GetCurrentTime() - (chargeTime - left));
}

std::optional<GeneratableElement> FieldGeneratorElementExtensions::GetCandidateToGenerate(const ElementPtr& element) {
    auto generator = generatorOf(element);
    if (!generator) return std::nullopt;
    const auto& items = generator->settings().GenerateItems;
    std::int64_t total = 0;
    for (const auto& item : items) total += item.Possibility;
    const auto upper = static_cast<int>(std::min<std::int64_t>(total, std::numeric_limits<int>::max()));
    return CandidateAtRoll(items, engine::Random::range(0, upper));
}

std::optional<GeneratableElement> FieldGeneratorElementExtensions::CandidateAtRoll(
    std::span<const GeneratableElement> items, std::int64_t roll) {
    std::int64_t sum = 0;
    for (const auto& item : items) {
        // Each item covers a half-open stretch: weights 70, 20 and 10 cover 0–69, 70–89 and 90–99,
        // so roll 70 takes the second and roll 100 none. A weight of 0 is never taken.
        if (sum <= roll && roll < sum + item.Possibility) return item;
        sum += item.Possibility;
    }
    return std::nullopt;
}

}  // namespace Blendora::Game::Helpers

namespace {
// Registered during static initialisation; the empty provider brings the device clock back at the
// Services stage, so a replaced clock doesn't outlast a reset.
[[maybe_unused]] const bool kResetRegistered =
    engine::GlobalResets::add(engine::ResetStage::Services, "Blendora::Game::Helpers::FieldGeneratorElementExtensions", [] { Blendora::Game::Helpers::FieldGeneratorElementExtensions::SetCurrentTimeProvider({}); });
}  // namespace
