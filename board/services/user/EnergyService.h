#pragma once
// Keeps the energy restore start in step with the energy balance once the board has loaded:
// a point spent from a full bar starts a period now, reaching the cap ends it. Each change
// re-announces the countdown to the HUD (StartChargingMessage, -1 when full) and requests a
// save of the user record. The HUD's countdown reaching 0 (EnergyRestoredMessage) adds a
// point, or every period that passed by the clock when it fired late; SkipTimeMessage adds the whole periods skipped and moves the running period on.
//
// An EnergyRestoreTime of 0 or less turns regeneration off (logged once): the countdown stays
// hidden and skips are ignored. Main loop only.
#include <cstdint>
#include <memory>

#include "board/messages/EnergyRestoredMessage.h"
#include "board/messages/LoadedGameMessage.h"
#include "board/messages/SkipTimeMessage.h"
#include "board/services/user/UserServiceModel.h"
#include "core/config/GameConfig.h"
#include "core/di/DiContainer.h"
#include "core/di/IInitializable.h"
#include "core/di/Inject.h"
#include "core/messages/IMessageBus.h"
#include "core/messages/Subscriptions.h"
#include "core/services/IConfigsService.h"
#include "core/services/IEnergyService.h"
#include "core/services/IGameSaveService.h"
#include "core/utils/IDisposable.h"

namespace Blendora::Game::Services {

class EnergyService final : public Core::Services::IEnergyService,
                            public SimpleDI::ReservedInterfaces::IInitializable,
                            public Core::Utils::IDisposable {
public:
    using Interfaces = SimpleDI::InterfaceList<Core::Services::IEnergyService>;
    static constexpr auto Inject() {
        return SimpleDI::injectList(&EnergyService::_messageBus, &EnergyService::_configsService,
                                    &EnergyService::_saveService, &EnergyService::_userServiceModel);
    }

    ~EnergyService() override;

    void Initialize() override;
    void Dispose() override;

private:
    void OnLoadedGame(const Messages::LoadedGameMessage& message);
    void OnEnergyRestored(const Messages::EnergyRestoredMessage& message);
    void OnSkipTime(const Messages::SkipTimeMessage& message);
    void OnEnergyChanged(const std::int32_t& energy);
    void AnnounceTimer();
    // min(max(energy + gained, 0), cap) through the setter.
    void AddEnergy(std::int64_t gained);
    bool RegenerationOff() const;

    // From the container:
    Core::Messages::IMessageBus* _messageBus = nullptr;
    Core::Services::IConfigsService* _configsService = nullptr;
    Core::Services::IGameSaveService* _saveService = nullptr;
    UserServiceModel* _userServiceModel = nullptr;

    // Not saved:
    std::shared_ptr<const Core::Configs::GameConfig> _gameConfig;  // read at LoadedGameMessage
    std::int32_t _skipSeconds = 0;  // the remainder of a time skip still to move the start back
    Core::Messages::Subscriptions _subscriptions;
    Core::Utils::EventToken _energySubscription = 0;
};

}  // namespace Blendora::Game::Services
