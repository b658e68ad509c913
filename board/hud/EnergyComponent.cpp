/*
 * Shows the energy balance and runs a coroutine that counts down to the next point.
 * OnStartCharging sets _remainingTime and starts Countdown, whose final Fire may bring another
 * StartChargingMessage while it is still on the stack. _generation keeps such overlaps apart:
 * StopCountdown raises it, so a coroutine holding an older number ends when it next wakes, without
 * touching the shared time.
 */
#include "board/hud/EnergyComponent.h"

#include <string>

#include "board/messages/EnergyRestoredMessage.h"
#include "board/messages/StartChargingMessage.h"
#include "board/services/user/UserServiceModel.h"
#include "core/di/DiContainer.h"
#include "core/helpers/TimeExtensions.h"
#include "core/messages/IMessageBus.h"
#include "engine/scene/GameObject.h"
#include "engine/tasks/Awaiters.h"
#include "engine/time/Time.h"
#include "engine/ui/widgets/Label.h"

namespace Blendora::Game::HUD {

namespace {
engine::Handle<engine::ui::Label> handleOf(engine::ui::Label* label) {
    return label ? label->handleAs<engine::ui::Label>() : engine::Handle<engine::ui::Label>();
}
}  // namespace

EnergyComponent::EnergyComponent(engine::ui::Label* valueLabel, engine::ui::Label* timerLabel)
    : _valueLabel(handleOf(valueLabel)), _timerLabel(handleOf(timerLabel)) {}

void EnergyComponent::OnApplyModel(Services::UserServiceModel& model) {
    if (_energyToken) model.Energy().Unsubscribe(_energyToken);
    _energyToken = model.Energy().Subscribe(Core::Utils::Bindable<std::int32_t>::ToHandler([this](const std::int32_t& v) {
                                                if (auto* label = _valueLabel.lock()) label->setText(std::to_string(v));
                                            }),
                                            true);
}

void EnergyComponent::start() {
    HudPanelBase::start();
    _messageBus = SimpleDI::DiContainer::Get<Core::Messages::IMessageBus>();
    if (_messageBus)
        _subscriptions += _messageBus->AddListener<Messages::StartChargingMessage>(this, &EnergyComponent::OnStartCharging);
}

void EnergyComponent::onDestroy() {
    StopCountdown();
    _subscriptions.Clear();
    if (auto* model = LiveUserModel(); model && _energyToken) model->Energy().Unsubscribe(_energyToken);
    _energyToken = 0;
}

void EnergyComponent::OnStartCharging(const Messages::StartChargingMessage& message) {
    if (message.RemainingTime == -1) {
        StopCountdown();
        if (auto* label = _timerLabel.lock()) label->gameObject().setActive(false);
        return;
    }
    if (auto* label = _timerLabel.lock()) label->gameObject().setActive(true);
    _remainingTime = message.RemainingTime;
    StopCountdown();
    ShowTime();
    // Read after StopCountdown has raised it, so the number belongs to this countdown alone. For
    // example, a message with 0 seconds starts countdown 5, which fires at once; if a listener
    // answers with a new period, the nested call moves to 6 and stores its own handle, and 5 no
    // longer matches, so that handle is kept.
    const std::uint64_t generation = _generation;
    engine::TaskHandle started = engine::Tasks::run(Countdown(generation), handle());
    // Firing at 0 may have started a newer countdown from inside this one.
    if (generation == _generation) _countdown = started;
}

void EnergyComponent::StopCountdown() {
    ++_generation;
    _countdown.cancel();
    _countdown = {};
}

void EnergyComponent::ShowTime() {
    if (auto* label = _timerLabel.lock())
        label->setText(Core::Helpers::TimeExtensions::FormatTimeClock(static_cast<double>(_remainingTime)));
}

void EnergyComponent::FireRestored() {
    if (_messageBus) _messageBus->Fire<Messages::EnergyRestoredMessage>();
}

engine::Task<> EnergyComponent::Countdown(std::uint64_t generation) {
    // A period of 0 or less has nothing to wait for, so it fires without a single step.
    if (_remainingTime <= 0) {
        FireRestored();
        co_return;
    }
    // Steps against real time, never the cut frame clock: late frames never make the countdown
    // drift, and a stalled frame counts every second it stalled.
    double next = engine::Time::realTime() + 1.0;
    for (;;) {
        co_await engine::waitUntil([next] { return engine::Time::realTime() >= next; });
        if (generation != _generation) co_return;
        // Takes off each second that has passed, not one per wake-up. With 10 left, next at 101.0
        // and a wake-up at 103.5, it steps three times, leaving 7 and next at 104.0. A longer
        // stall stops at 0.
        while (_remainingTime > 0 && engine::Time::realTime() >= next) {
            --_remainingTime;
            next += 1.0;
        }
        ShowTime();
        if (_remainingTime <= 0) {
            FireRestored();
            // Leaves at once, as a listener may already have put the next period into
            // _remainingTime.
            co_return;
        }
    }
}

}  // namespace Blendora::Game::HUD
