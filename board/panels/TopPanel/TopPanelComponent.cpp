/*
 * Holds back the stock component's Initialize() until the loaded-game message arrives; the
 * subscription lasts from start() to onDestroy().
 */
#include "board/panels/TopPanel/TopPanelComponent.h"

#include "board/messages/LoadedGameMessage.h"
#include "board/panels/ElementsStock/ElementsStockComponent.h"
#include "core/di/DiContainer.h"
#include "core/messages/IMessageBus.h"

namespace Blendora::Game::TopPanel {

TopPanelComponent::TopPanelComponent(ElementsStock::ElementsStockComponent* stockComponent)
    : _stockComponent(stockComponent ? stockComponent->handleAs<ElementsStock::ElementsStockComponent>()
                                     : engine::Handle<ElementsStock::ElementsStockComponent>()) {}

void TopPanelComponent::start() {
    // Without a registered bus there is no subscription, so the stock is not initialized from
    // here.
    if (!SimpleDI::DiContainer::Has<Core::Messages::IMessageBus>()) return;
    _messageBus = SimpleDI::DiContainer::Get<Core::Messages::IMessageBus>();
    _subscriptions += _messageBus->AddListener<Messages::LoadedGameMessage>(this, &TopPanelComponent::OnLoadedGame);
}

void TopPanelComponent::onDestroy() { _subscriptions.Clear(); }

void TopPanelComponent::OnLoadedGame(const Messages::LoadedGameMessage&) {
    // Runs for each loaded-game message received, not just the first; a stock that has since been
    // destroyed is skipped.
    if (auto* stock = _stockComponent.lock()) stock->Initialize();
}

}  // namespace Blendora::Game::TopPanel
