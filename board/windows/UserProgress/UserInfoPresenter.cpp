/*
 * Carries a level-up from tap to refreshed window. A tap on the button fires LevelUpMessage, and
 * the presenter then waits until LevelUpdatedMessage comes back. That sends the shown prizes
 * flying, each landing counts _flying down, and the last one rebuilds the prize row, the progress
 * block and the button state. _prizeItems records what is shown and keeps the click tokens needed
 * to unhook it again.
 */
#include "board/windows/UserProgress/UserInfoPresenter.h"

#include "board/effects/EffectName.h"
#include "board/effects/IEffectsFactory.h"
#include "board/effects/MoveEffectParameters.h"
#include "board/effects/MoveToUiEffect.h"
#include "board/effects/UiSpace.h"
#include "board/messages/LevelUpMessage.h"
#include "board/messages/LevelUpdatedMessage.h"
#include "board/messages/UpdateStockMessage.h"
#include "board/services/user/UserServiceModel.h"
#include "board/windows/ElementInfo/ElementInfoArgs.h"
#include "board/windows/ElementInfo/ElementInfoFactory.h"
#include "board/windows/ElementInfo/ElementInfoItemComponent.h"
#include "board/windows/ElementInfo/ElementInfoPresenter.h"
#include "core/di/DiContainer.h"
#include "core/messages/IMessageBus.h"
#include "core/services/IElementsStockService.h"
#include "core/services/IUserProgressService.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Blendora::Game::Windows::UserProgress {

using SimpleDI::DiContainer;

// Empties the shared slot, so an effect callback that gets hold of it through its weak pointer
// finds no presenter to call.
UserInfoPresenter::~UserInfoPresenter() { *_self = nullptr; }

// Leaves out entries whose component has been destroyed, so the result can be shorter than
// PrizeCount().
std::vector<UserInfoPresenter::PrizeItem*> UserInfoPresenter::PrizeItems() const {
    std::vector<PrizeItem*> out;
    for (const auto& [item, prize] : _prizeItems)
        if (prize.Life.alive()) out.push_back(item);
    return out;
}

// The result points into the map entry, so it must not be kept past the next clearing of the
// prizes. An unknown item gives null.
const Core::Configs::Elements::ElementConfigPtr* UserInfoPresenter::PrizeConfig(PrizeItem* item) const {
    auto it = _prizeItems.find(item);
    return it == _prizeItems.end() ? nullptr : &it->second.Config;
}

void UserInfoPresenter::OnInitialize(std::shared_ptr<Core::WindowSystem::Data::IWindowArgs>) {
    // A lookup may leave its pointer null, so the methods below test a service before using it.
    _userServiceModel = DiContainer::TryGet<Services::UserServiceModel>();
    _userProgressService = DiContainer::TryGet<Core::Services::IUserProgressService>();
    _stockService = DiContainer::TryGet<Core::Services::IElementsStockService>();
    _elementInfoFactory = DiContainer::TryGet<Factories::ElementInfo::IElementInfoFactory>();
    _effectsFactory = DiContainer::TryGet<Effects::IEffectsFactory>();

    if (MessageBus)
        _subscriptions += MessageBus->AddListener<Messages::LevelUpdatedMessage>(this, &UserInfoPresenter::OnLevelUpdated);
    UserInfoWindow* view = View();
    if (!view) return;
    _levelUpToken = view->LevelUpEvent.add([this] { OnLevelUp(); });
    view->EnableLevelUpButton(_userProgressService && _userProgressService->CanLevelUp());
    FillPrizes();
    UpdateProgress();
}

void UserInfoPresenter::FillPrizes() {
    if (!_userProgressService || !_elementInfoFactory) return;
    UserInfoWindow* view = View();
    engine::ui::RectTransform* container = view ? view->PrizesContainer() : nullptr;
    for (const auto& config : _userProgressService->GetLevelUpPrizes()) {
        if (!config) continue;
        PrizeItem* item = _elementInfoFactory->CreateElementWindowItem(
            config, Factories::ElementInfo::ElementInfoType::UserProgressWindow, false);
        if (!item) continue;
        // The map key is a raw pointer; Life is what tells whether it may still be followed.
        Prize prize{item->handle(), config, 0};
        if (auto* event = item->ClickEvent()) prize.ClickToken = event->add([this](PrizeItem* clicked) { OnPrizeClick(clicked); });
        _prizeItems[item] = std::move(prize);
        item->gameObject().setParent(container ? &container->gameObject() : nullptr, false);
        item->transform().setLocalScale(glm::vec3(1.0f));
    }
}

void UserInfoPresenter::UpdateProgress() {
    UserInfoWindow* view = View();
    if (!view || !_userServiceModel) return;
    // Without a progress service the requirement shown falls back to 100.
    view->UpdateProgress(_userServiceModel->Level().Value(), _userServiceModel->Experience().Value(),
                         _userProgressService ? _userProgressService->GetCurrentLevelMaxExp() : 100);
}

void UserInfoPresenter::OnLevelUp() {
    if (MessageBus) MessageBus->Fire<Messages::LevelUpMessage>();
}

void UserInfoPresenter::OnPrizeClick(PrizeItem* item) {
    auto it = _prizeItems.find(item);
    if (it == _prizeItems.end() || !WindowSystem) return;
    WindowSystem->OpenWindow<ElementInfo::ElementInfoPresenter>(
        true, true, std::make_shared<ElementInfo::ElementInfoArgs>(it->second.Config));
}

void UserInfoPresenter::OnLevelUpdated(const Messages::LevelUpdatedMessage&) {
    if (UserInfoWindow* view = View()) view->EnableLevelUpButton(false);
    // A second level-up while prizes are still in the air waits for them to land.
    if (_flying > 0) return;
    std::vector<PrizeItem*> items = PrizeItems();
    if (items.empty()) {
        RefreshAfterLevelUp();
        return;
    }
    StopListeningToPrizes();
    // Set in full before the first flight, because FlyPrize can report a landing at once; counting
    // up inside the loop would reach zero after the first such item and refresh too early.
    _flying = static_cast<int>(items.size());
    for (PrizeItem* item : items) FlyPrize(*item);
}

void UserInfoPresenter::FlyPrize(PrizeItem& item) {
    engine::ui::RectTransform* rect = item.RectTransform();
    UserInfoWindow* view = View();
    // A prize that cannot fly still counts as landed, otherwise _flying would never reach zero and
    // the button would stay off.
    if (!rect || !_effectsFactory || !view) {
        item.gameObject().destroy();
        OnPrizeLanded();
        return;
    }
    // Out of the prize row, so its layout no longer places the item while it flies.
    const glm::vec3 from = Effects::UiSpace::WorldPosition(*rect);
    // Size and position are read before the reparenting and put back after it, since new anchors
    // under a new parent would change both.
    const glm::vec2 size = rect->rectSize();
    item.gameObject().setParent(&view->gameObject(), false);
    rect->anchor({0.5f, 0.5f}).size(size.x, size.y);
    Effects::UiSpace::SetWorldPosition(*rect, from);

    Effects::MoveEffectParameters parameters(from, from, Enums::HudPanelType::ElementStock,
                                             std::string(Effects::EffectName::MoveToStock));
    std::weak_ptr<UserInfoPresenter*> self = _self;
    engine::Handle<engine::GameObject> object = item.gameObject().handle();
    // The callback holds a handle and a weak pointer: the flown object is destroyed even if the
    // presenter has gone, and the landing is then simply not counted.
    _effectsFactory->CreateEffect<Effects::MoveToUiEffect>(rect, &parameters, [self, object] {
        if (auto* o = object.lock()) o->destroy();
        if (auto alive = self.lock(); alive && *alive) (*alive)->OnPrizeLanded();
    });
}

void UserInfoPresenter::OnPrizeLanded() {
    // With three prizes the count goes 3, 2, 1 and returns early twice; the third landing brings
    // it to 0 and falls through to the refresh.
    if (_flying > 0 && --_flying > 0) return;
    RefreshAfterLevelUp();
}

void UserInfoPresenter::RefreshAfterLevelUp() {
    // The old entries go first, so that FillPrizes starts from an empty record and the count
    // matches the new level.
    _prizeItems.clear();
    if (UserInfoWindow* view = View()) view->EnableLevelUpButton(_userProgressService && _userProgressService->CanLevelUp());
    FillPrizes();
    UpdateProgress();
    if (MessageBus) MessageBus->Fire<Messages::UpdateStockMessage>();
}

void UserInfoPresenter::StopListeningToPrizes() {
    // A zero token means the item was never hooked, and a dead item is skipped before its pointer
    // is followed.
    for (auto& [item, prize] : _prizeItems)
        if (prize.Life.alive() && prize.ClickToken)
            if (auto* event = item->ClickEvent()) event->remove(prize.ClickToken);
}

void UserInfoPresenter::OnDestroyWindow() {
    WindowPresenter::OnDestroyWindow();
    _subscriptions.Clear();
    if (UserInfoWindow* view = View(); view && _levelUpToken) view->LevelUpEvent.remove(_levelUpToken);
    // Zeroed so that a repeated call does not remove the listener twice.
    _levelUpToken = 0;
    StopListeningToPrizes();
    _prizeItems.clear();
}

}  // namespace Blendora::Game::Windows::UserProgress
