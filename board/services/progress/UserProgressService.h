#pragma once
// The level rules over the level-up table. A LevelUpMessage applies every level-up the
// experience allows: each level left takes exactly its requirement from the experience,
// puts its prizes into the reward stock and announces the new level with
// LevelUpdatedMessage. The last entry of the table stands for every level from its own on,
// so a level whose entry equals the next level's is the last one.
//
// CanLevelUp answers true only when a LevelUpMessage would really raise the level, so a
// caller that levels up while it can always ends. Requirements below 0 count as 0.
#include <cstdint>
#include <optional>
#include <vector>

#include "core/config/levelup/LevelUpParameters.h"
#include "core/di/DiContainer.h"
#include "core/di/IInitializable.h"
#include "core/di/Inject.h"
#include "core/messages/IMessageBus.h"
#include "core/messages/Subscriptions.h"
#include "core/services/IConfigsService.h"
#include "core/services/IElementsStockService.h"
#include "core/services/IGameSaveService.h"
#include "core/services/IUserProgressService.h"
#include "core/utils/IDisposable.h"

namespace Blendora::Game::Messages {
struct LevelUpMessage;
}

namespace Blendora::Game::Services {

class UserServiceModel;

class UserProgressService final : public Core::Services::IUserProgressService,
                                  public SimpleDI::ReservedInterfaces::IInitializable,
                                  public Core::Utils::IDisposable {
public:
    using Interfaces = SimpleDI::InterfaceList<Core::Services::IUserProgressService>;
    static constexpr auto Inject() {
        return SimpleDI::injectList(&UserProgressService::_configsService, &UserProgressService::_messageBus,
                                    &UserProgressService::_userServiceModel, &UserProgressService::_stockService,
                                    &UserProgressService::_saveService);
    }

    // The current level's requirement; 100 when the table has no entry for it.
    std::int32_t GetCurrentLevelMaxExp() override;
    bool CanLevelUp() override;
    // The prizes for leaving the current level; empty without an entry.
    std::vector<Core::Configs::Elements::ElementConfigPtr> GetLevelUpPrizes() override;

    void Initialize() override;
    void Dispose() override;

private:
    void OnLevelUp(const Messages::LevelUpMessage& message);
    // One level-up when it is due; false when nothing changed.
    bool TryLevelUpOnce();
    std::optional<Core::Configs::LevelUp::LevelUpParameters> EntryOf(std::int32_t level) const;
    bool IsLastLevel(std::int32_t level) const;

    // From the container:
    Core::Services::IConfigsService* _configsService = nullptr;
    Core::Messages::IMessageBus* _messageBus = nullptr;
    UserServiceModel* _userServiceModel = nullptr;
    Core::Services::IElementsStockService* _stockService = nullptr;
    Core::Services::IGameSaveService* _saveService = nullptr;
    // Own state (not saved):
    Core::Messages::Subscriptions _subscriptions;
};

}  // namespace Blendora::Game::Services
