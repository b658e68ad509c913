/*
 * Keeps energy regenerating during play. Loading a game fetches the config and subscribes to the
 * energy value; restored points and time skips then change that value. OnEnergyChanged is where
 * these paths meet: it settles the restore start, announces the countdown and requests a save. It
 * reads the stored start and _skipSeconds, so the handlers set those before they touch the energy.
 */
#include "board/services/user/EnergyService.h"

#include <algorithm>
#include <string>

#include "board/messages/StartChargingMessage.h"
#include "board/services/user/EnergyRegeneration.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"

namespace Blendora::Game::Services {

// The profile model is released before this service (the container lets go of the newest
// binding first), and its events go with it: only the bus subscriptions are left to remove.
EnergyService::~EnergyService() { _subscriptions.Clear(); }

void EnergyService::Initialize() {
    if (!_messageBus) {
        engine::Log::error("[EnergyService] No message bus; energy will not regenerate in play.");
        return;
    }
    _subscriptions += _messageBus->AddListener<Messages::LoadedGameMessage>(this, &EnergyService::OnLoadedGame);
    _subscriptions += _messageBus->AddListener<Messages::EnergyRestoredMessage>(this, &EnergyService::OnEnergyRestored);
    _subscriptions += _messageBus->AddListener<Messages::SkipTimeMessage>(this, &EnergyService::OnSkipTime);
}

void EnergyService::Dispose() {
    _subscriptions.Clear();
    // The energy subscription is kept as an id outside _subscriptions, so it is removed by hand; 0
    // stands for none, which makes a second Dispose harmless.
    if (_energySubscription && _userServiceModel) _userServiceModel->Energy().Unsubscribe(_energySubscription);
    _energySubscription = 0;
}

bool EnergyService::RegenerationOff() const { return !_gameConfig || _gameConfig->EnergyRestoreTime <= 0; }

void EnergyService::OnLoadedGame(const Messages::LoadedGameMessage&) {
    _gameConfig = _configsService ? _configsService->GameConfig() : nullptr;
    if (!_gameConfig || !_userServiceModel) {
        engine::Log::error("[EnergyService] The game config or the profile is missing; energy is not followed.");
        return;
    }
    if (_gameConfig->EnergyRestoreTime <= 0)
        engine::Log::warning("[EnergyService] EnergyRestoreTime is " + std::to_string(_gameConfig->EnergyRestoreTime) +
                             "; energy does not regenerate.");
    // A second load drops the earlier subscription first; otherwise one energy change would run
    // the handler twice and move the start twice.
    if (_energySubscription) _userServiceModel->Energy().Unsubscribe(_energySubscription);
    _energySubscription = _userServiceModel->Energy().Subscribe(this, &EnergyService::OnEnergyChanged, true);
}

void EnergyService::OnEnergyChanged(const std::int32_t& energy) {
    if (energy < _gameConfig->EnergyCap) {
        // A negative start means no period is running, so energy has just dropped below the cap
        // and a new period begins now.
        if (_userServiceModel->EnergyRestoringStartTime() < 0) {
            _userServiceModel->SetEnergyRestoringStartTime(engine::Time::utcUnixSeconds());
        } else {
            // Moving the start back makes the running period look older by the skipped seconds.
            // For an ordinary change _skipSeconds is 0 and the start stays as it was.
            _userServiceModel->SetEnergyRestoringStartTime(_userServiceModel->EnergyRestoringStartTime() -
                                                           _skipSeconds);
        }
        // Used up once, so the next energy change does not apply the same skip again.
        _skipSeconds = 0;
    } else {
        _skipSeconds = 0;
        _userServiceModel->SetEnergyRestoringStartTime(UserServiceModel::NotRestoring);
    }
    // Comes after the start is settled, because the remaining time is computed from it.
    AnnounceTimer();
    if (_saveService) (void)_saveService->Save(Core::Saves::GameSaveType::User);
}

void EnergyService::AnnounceTimer() {
    Messages::StartChargingMessage message;
    message.RemainingTime = EnergyRegeneration::RemainingTime(_userServiceModel->EnergyRestoringStartTime(),
                                                              _gameConfig->EnergyRestoreTime,
                                                              engine::Time::utcUnixSeconds());
    _messageBus->Fire(message);
}

void EnergyService::AddEnergy(std::int64_t gained) {
    const std::int64_t energy = std::int64_t{_userServiceModel->Energy().Value()} + gained;
    // Summed in 64 bits, then held between 0 and the cap, so the cast back to 32 bits loses
    // nothing.
    _userServiceModel->Energy().SetValue(
        static_cast<std::int32_t>(std::min<std::int64_t>(std::max<std::int64_t>(energy, 0), _gameConfig->EnergyCap)));
}

void EnergyService::OnEnergyRestored(const Messages::EnergyRestoredMessage&) {
    if (!_gameConfig || !_userServiceModel) return;
    // A countdown that fired late (the game stalled or slept) counts every whole period since
    // the restore start; the next countdown then shows what is left of the running one.
    const std::int64_t start = _userServiceModel->EnergyRestoringStartTime();
    const std::int32_t energy = _userServiceModel->Energy().Value();
    if (start >= 0 && !RegenerationOff()) {
        const auto caught = EnergyRegeneration::CatchUp({energy, start}, _gameConfig->EnergyCap,
                                                        _gameConfig->EnergyRestoreTime, engine::Time::utcUnixSeconds());
        if (caught.Energy > energy) {
            // The start is stored before the energy because the change handler reads it. With a
            // period of 60, a start of 1000, the clock at 1130, energy 3 and a cap of 10, two
            // periods give energy 5 and a start of 1120, leaving 50 seconds on the countdown.
            _userServiceModel->SetEnergyRestoringStartTime(caught.RestoringStartTime);
            _userServiceModel->Energy().SetValue(caught.Energy);
            return;
        }
    }
    // Reached when catching up adds nothing, for example after the clock was set back. One point
    // is still given, and the cleared start lets the change handler begin a fresh period from now
    // if energy is still below the cap.
    _userServiceModel->SetEnergyRestoringStartTime(UserServiceModel::NotRestoring);
    AddEnergy(1);
}

void EnergyService::OnSkipTime(const Messages::SkipTimeMessage& message) {
    if (!_gameConfig || !_userServiceModel) return;
    // With no period running there is nothing to shorten, so the skip is dropped.
    if (_userServiceModel->EnergyRestoringStartTime() < 0) return;
    // Also keeps the division and remainder below from dividing by zero.
    if (RegenerationOff()) return;
    if (message.Seconds < 0) {
        // Time never runs backwards for energy.
        engine::Log::warning("[EnergyService] Ignored a time skip of " + std::to_string(message.Seconds) + " seconds.");
        return;
    }
    const std::int32_t period = _gameConfig->EnergyRestoreTime;
    // Set before the energy changes, since OnEnergyChanged applies it. A skip of 125 seconds with
    // a period of 60 gives 2 points and moves the start back by 5.
    _skipSeconds = message.Seconds % period;
    const std::int32_t gained = message.Seconds / period;
    if (gained == 0) {
        // The energy value stays the same here, so the handler is called directly to move the
        // start, send the new countdown and request the save. Skipping 45 of 60 seconds turns a
        // start of 1000 into 955.
        OnEnergyChanged(_userServiceModel->Energy().Value());
        return;
    }
    AddEnergy(gained);
}

}  // namespace Blendora::Game::Services
