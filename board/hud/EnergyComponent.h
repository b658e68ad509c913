#pragma once
// The energy panel, and the clock of energy regeneration in play: after a
// StartChargingMessage it counts the seconds to the next point down by real time (neither
// the game's time scale nor the frame clock's cut of a stalled frame touch it) and fires
// EnergyRestoredMessage at 0, which the energy service answers with the next period. -1
// means energy is full: the countdown stops and the timer hides. Only one countdown ever
// runs; a new message restarts it.
#include <cstdint>

#include "board/hud/HudPanelBase.h"
#include "core/messages/Subscriptions.h"
#include "core/utils/Event.h"
#include "engine/scene/Handle.h"
#include "engine/tasks/Task.h"
#include "engine/tasks/Tasks.h"

namespace engine::ui {
class Label;
}
namespace Blendora::Core::Messages {
class IMessageBus;
}
namespace Blendora::Game::Messages {
struct StartChargingMessage;
}

namespace Blendora::Game::HUD {

class EnergyComponent final : public HudPanelBase {
public:
    explicit EnergyComponent(engine::ui::Label* valueLabel = nullptr, engine::ui::Label* timerLabel = nullptr);

    Enums::HudPanelType Type() const override { return Enums::HudPanelType::Energy; }
    std::int64_t RemainingTime() const { return _remainingTime; }
    bool CountingDown() const { return _countdown.isRunning(); }
    engine::ui::Label* ValueLabel() const { return _valueLabel.lock(); }
    engine::ui::Label* TimerLabel() const { return _timerLabel.lock(); }

protected:
    void OnApplyModel(Services::UserServiceModel& model) override;
    void start() override;
    void onDestroy() override;

private:
    void OnStartCharging(const Messages::StartChargingMessage& message);
    void StopCountdown();
    void ShowTime();
    void FireRestored();
    engine::Task<> Countdown(std::uint64_t generation);

    // Template data:
    engine::Handle<engine::ui::Label> _valueLabel;
    engine::Handle<engine::ui::Label> _timerLabel;
    // Not saved:
    Core::Messages::IMessageBus* _messageBus = nullptr;
    Core::Messages::Subscriptions _subscriptions;
    Core::Utils::EventToken _energyToken = 0;
    std::int64_t _remainingTime = 0;
    engine::TaskHandle _countdown;
    std::uint64_t _generation = 0;  // the countdown whose steps still count
};

}  // namespace Blendora::Game::HUD
