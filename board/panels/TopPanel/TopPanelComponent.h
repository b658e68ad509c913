#pragma once
// The board's top panel: starts the stock button once the game has loaded.
#include "core/messages/Subscriptions.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace Blendora::Core::Messages {
class IMessageBus;
}
namespace Blendora::Game::ElementsStock {
class ElementsStockComponent;
}
namespace Blendora::Game::Messages {
struct LoadedGameMessage;
}

namespace Blendora::Game::TopPanel {

class TopPanelComponent final : public engine::Component {
public:
    explicit TopPanelComponent(ElementsStock::ElementsStockComponent* stockComponent);
    ElementsStock::ElementsStockComponent* StockComponent() const { return _stockComponent.lock(); }

protected:
    void start() override;
    void onDestroy() override;

private:
    void OnLoadedGame(const Messages::LoadedGameMessage& message);

    // Template data:
    engine::Handle<ElementsStock::ElementsStockComponent> _stockComponent;
    // From the container:
    Core::Messages::IMessageBus* _messageBus = nullptr;
    Core::Messages::Subscriptions _subscriptions;
};

}  // namespace Blendora::Game::TopPanel
