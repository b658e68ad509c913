#pragma once
// The reward stock's button in the top panel: shows the icon of the kind at the head of the
// stock and, when tapped, places a new element of that kind on a random free cell of the
// board. The kind leaves the stock first and the element is created only when it did, and
// the board and the stock are saved together, so quitting at any moment neither copies nor
// loses it. Hidden while the stock is empty.
#include "core/messages/Subscriptions.h"
#include "core/services/IElementsStockComponent.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace engine::ui {
class Button;
class RectTransform;
}  // namespace engine::ui
namespace Blendora::Core::Messages {
class IMessageBus;
}
namespace Blendora::Core::Services {
class IElementsStockService;
class IGameFieldService;
class IGameSaveService;
}  // namespace Blendora::Core::Services
namespace Blendora::Game::Messages {
struct UpdateStockMessage;
}

namespace Blendora::Game::ElementsStock {

class ElementsStockComponent final : public engine::Component, public Core::ElementsStock::IElementsStockComponent {
public:
    ElementsStockComponent(engine::ui::Button* elementButton, engine::ui::RectTransform* elementContainer);

    // Binds the button and takes the services; the top panel calls it at LoadedGameMessage.
    void Initialize();
    void SetupElement(const Core::Configs::Elements::ElementConfigPtr& elementConfig) override;
    void PopElement() override;
    void OnElementClick() { PopElement(); }
    void UpdateView();
    void Hide();

    const Core::Configs::Elements::ElementConfigPtr& CurrentElement() const { return _currentElement; }
    engine::GameObject* IconObject() const { return _iconPrefab.lock(); }
    engine::ui::Button* ElementButton() const { return _elementButton.lock(); }

protected:
    void onDestroy() override;

private:
    void OnUpdateStock(const Messages::UpdateStockMessage& message);

    // Template data:
    engine::Handle<engine::ui::Button> _elementButton;
    engine::Handle<engine::ui::RectTransform> _elementContainer;
    // From the container in Initialize:
    Core::Messages::IMessageBus* _messageBus = nullptr;
    Core::Services::IGameFieldService* _fieldService = nullptr;
    Core::Services::IElementsStockService* _stockService = nullptr;
    Core::Services::IGameSaveService* _saveService = nullptr;
    // Not saved:
    Core::Configs::Elements::ElementConfigPtr _currentElement;
    engine::Handle<engine::GameObject> _iconPrefab;
    Core::Messages::Subscriptions _subscriptions;
    int _buttonListener = 0;
};

}  // namespace Blendora::Game::ElementsStock
