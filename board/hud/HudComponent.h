#pragma once
// Hands the HUD panels the player profile once the game has loaded, and tells the level bar
// the new requirement after a level-up (the experience left over raises no change event).
// Each panel may be absent. Once loaded, the counters show the icons the configs name for
// their currencies, the same ones the price buttons show.
#include <utility>
#include <vector>

#include "core/config/types/CurrencyType.h"
#include "core/messages/Subscriptions.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace Blendora::Core::Messages {
class IMessageBus;
}
namespace Blendora::Core::Services {
class IUserProgressService;
}
namespace Blendora::Game::Messages {
struct LoadedGameMessage;
struct LevelUpdatedMessage;
}  // namespace Blendora::Game::Messages
namespace Blendora::Game::Services {
class UserServiceModel;
}

namespace Blendora::Game::HUD {

class ProgressComponent;
class SoftCurrencyComponent;
class HardCurrencyComponent;
class EnergyComponent;

class HudComponent final : public engine::Component {
public:
    HudComponent(ProgressComponent* progress, SoftCurrencyComponent* softCurrency, HardCurrencyComponent* hardCurrency,
                 EnergyComponent* energy);

    ProgressComponent* Progress() const { return _progress.lock(); }
    SoftCurrencyComponent* SoftCurrency() const { return _softCurrency.lock(); }
    HardCurrencyComponent* HardCurrency() const { return _hardCurrency.lock(); }
    EnergyComponent* Energy() const { return _energy.lock(); }
    // The containers the counters' currency icons go into.
    void SetCurrencyIcons(std::vector<std::pair<engine::GameObject*, Core::Configs::Types::CurrencyType>> icons);

protected:
    void start() override;
    void onDestroy() override;

private:
    void OnLoadedGame(const Messages::LoadedGameMessage& message);
    void OnLevelUpdated(const Messages::LevelUpdatedMessage& message);

    // Template data:
    engine::Handle<ProgressComponent> _progress;
    engine::Handle<SoftCurrencyComponent> _softCurrency;
    engine::Handle<HardCurrencyComponent> _hardCurrency;
    engine::Handle<EnergyComponent> _energy;
    std::vector<std::pair<engine::Handle<engine::GameObject>, Core::Configs::Types::CurrencyType>> _currencyIcons;
    // From the container:
    Services::UserServiceModel* _userServiceModel = nullptr;
    Core::Services::IUserProgressService* _userProgressService = nullptr;
    Core::Messages::IMessageBus* _messageBus = nullptr;
    Core::Messages::Subscriptions _subscriptions;
};

}  // namespace Blendora::Game::HUD
