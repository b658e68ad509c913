#pragma once
// The level-up window: the level, the experience against the requirement, the prizes of the
// current level and the level-up button. When a level-up happens while it is open, the
// prizes fly to the HUD's stock counter, then the window shows the new level's prizes and
// tells the stock button to refresh; the button stays off until they have landed.
#include <map>
#include <memory>

#include "board/windows/UserProgress/UserInfoModel.h"
#include "board/windows/UserProgress/UserInfoWindow.h"
#include "core/config/elements/ElementConfig.h"
#include "core/messages/Subscriptions.h"
#include "core/utils/Event.h"
#include "core/windows/windows/WindowPresenter.h"

namespace Blendora::Core::Services {
class IElementsStockService;
class IUserProgressService;
}  // namespace Blendora::Core::Services
namespace Blendora::Game::Effects {
class IEffectsFactory;
}
namespace Blendora::Game::Factories::ElementInfo {
class IElementInfoFactory;
}
namespace Blendora::Game::Messages {
struct LevelUpdatedMessage;
}
namespace Blendora::Game::Services {
class UserServiceModel;
}
namespace Blendora::Game::Windows::ElementInfo {
class ElementInfoItemComponent;
}

namespace Blendora::Game::Windows::UserProgress {

class UserInfoPresenter final : public Core::WindowSystem::Windows::WindowPresenter<UserInfoWindow, UserInfoModel> {
public:
    using PrizeItem = ElementInfo::ElementInfoItemComponent;

    UserInfoPresenter() = default;
    ~UserInfoPresenter() override;

    // The prize items shown, with their kinds (tests and tools).
    std::size_t PrizeCount() const { return _prizeItems.size(); }
    std::vector<PrizeItem*> PrizeItems() const;
    const Core::Configs::Elements::ElementConfigPtr* PrizeConfig(PrizeItem* item) const;
    bool FlyingPrizes() const { return _flying > 0; }

protected:
    void OnInitialize(std::shared_ptr<Core::WindowSystem::Data::IWindowArgs> args) override;
    void OnDestroyWindow() override;

private:
    struct Prize {
        engine::Handle<engine::Component> Life;
        Core::Configs::Elements::ElementConfigPtr Config;
        Core::Utils::EventToken ClickToken = 0;
    };

    void OnLevelUp();
    void OnLevelUpdated(const Messages::LevelUpdatedMessage& message);
    void OnPrizeLanded();
    void RefreshAfterLevelUp();
    void FillPrizes();
    void UpdateProgress();
    void OnPrizeClick(PrizeItem* item);
    void StopListeningToPrizes();
    void FlyPrize(PrizeItem& item);

    // From the container at OnInitialize:
    Services::UserServiceModel* _userServiceModel = nullptr;
    Core::Services::IUserProgressService* _userProgressService = nullptr;
    Core::Services::IElementsStockService* _stockService = nullptr;
    Factories::ElementInfo::IElementInfoFactory* _elementInfoFactory = nullptr;
    Effects::IEffectsFactory* _effectsFactory = nullptr;
    // Not saved:
    std::map<PrizeItem*, Prize> _prizeItems;
    Core::Messages::Subscriptions _subscriptions;
    Core::Utils::EventToken _levelUpToken = 0;
    int _flying = 0;
    // Effect callbacks may outlive this presenter; they hold this weakly.
    std::shared_ptr<UserInfoPresenter*> _self = std::make_shared<UserInfoPresenter*>(this);
};

}  // namespace Blendora::Game::Windows::UserProgress
