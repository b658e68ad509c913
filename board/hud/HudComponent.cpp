/*
 * Waits on the bus for the loaded game, then looks up the services and hands them to the panels
 * that exist. The panels subscribe to the profile themselves, so later only the level bar is
 * driven from here. Panels and icon containers are held as handles and locked at each use, so a
 * destroyed one is skipped.
 */
#include "board/hud/HudComponent.h"

#include "board/hud/EnergyComponent.h"
#include "board/hud/HardCurrencyComponent.h"
#include "board/hud/ProgressComponent.h"
#include "board/hud/SoftCurrencyComponent.h"
#include "board/messages/LevelUpdatedMessage.h"
#include "board/messages/LoadedGameMessage.h"
#include "board/services/user/UserServiceModel.h"
#include "board/windows/CurrencyIcon.h"
#include "core/di/DiContainer.h"
#include "core/messages/IMessageBus.h"
#include "core/services/IConfigsService.h"
#include "core/services/IUserProgressService.h"
#include "core/windows/IWindowSystem.h"
#include "engine/scene/GameObject.h"

namespace Blendora::Game::HUD {

using SimpleDI::DiContainer;

namespace {
template <class T>
engine::Handle<T> handleOf(T* component) {
    return component ? component->template handleAs<T>() : engine::Handle<T>();
}
}  // namespace

HudComponent::HudComponent(ProgressComponent* progress, SoftCurrencyComponent* softCurrency,
                           HardCurrencyComponent* hardCurrency, EnergyComponent* energy)
    : _progress(handleOf(progress)),
      _softCurrency(handleOf(softCurrency)),
      _hardCurrency(handleOf(hardCurrency)),
      _energy(handleOf(energy)) {}

// Replaces the earlier list and leaves out null containers. The icons are drawn in OnLoadedGame,
// so the list has to be set before that message to show with it.
void HudComponent::SetCurrencyIcons(
    std::vector<std::pair<engine::GameObject*, Core::Configs::Types::CurrencyType>> icons) {
    _currencyIcons.clear();
    for (const auto& [container, currency] : icons)
        if (container) _currencyIcons.emplace_back(container->handle(), currency);
}

void HudComponent::start() {
    _messageBus = DiContainer::TryGet<Core::Messages::IMessageBus>();
    if (!_messageBus) return;
    _subscriptions += _messageBus->AddListener<Messages::LoadedGameMessage>(this, &HudComponent::OnLoadedGame);
    _subscriptions += _messageBus->AddListener<Messages::LevelUpdatedMessage>(this, &HudComponent::OnLevelUpdated);
}

void HudComponent::onDestroy() { _subscriptions.Clear(); }

void HudComponent::OnLoadedGame(const Messages::LoadedGameMessage&) {
    // Looked up again at each load; a service that is not there leaves a null, which the steps
    // below allow for.
    _userServiceModel = DiContainer::TryGet<Services::UserServiceModel>();
    _userProgressService = DiContainer::TryGet<Core::Services::IUserProgressService>();
    auto* windowSystem = DiContainer::TryGet<Core::WindowSystem::IWindowSystem>();
    auto* configs = DiContainer::TryGet<Core::Services::IConfigsService>();
    for (const auto& [container, currency] : _currencyIcons)
        if (auto* object = container.lock())
            Windows::CurrencyIcon::Show(*object, configs ? configs->GetCurrencyIcon(currency) : std::nullopt);

    if (auto* progress = Progress()) {
        progress->Initialize(windowSystem);
        // The requirement goes in before the profile, because the experience handler that
        // ApplyModel subscribes measures against it. UpdateProgress comes last to draw the current
        // value without waiting for an animation.
        progress->SetMaxProgress(_userProgressService ? _userProgressService->GetCurrentLevelMaxExp() : 100);
        if (_userServiceModel) progress->ApplyModel(_userServiceModel);
        progress->UpdateProgress();
    }
    // The counters have nothing to show without a profile, while the icons and the bar's
    // requirement are already set.
    if (!_userServiceModel) return;
    if (auto* energy = Energy()) energy->ApplyModel(_userServiceModel);
    if (auto* soft = SoftCurrency()) soft->ApplyModel(_userServiceModel);
    if (auto* hard = HardCurrency()) hard->ApplyModel(_userServiceModel);
}

void HudComponent::OnLevelUpdated(const Messages::LevelUpdatedMessage& message) {
    if (auto* progress = Progress()) {
        // Set first, since UpdateProgress divides the experience by this requirement.
        progress->SetMaxProgress(message.NextLevelExp);
        progress->UpdateProgress();
    }
}

}  // namespace Blendora::Game::HUD
