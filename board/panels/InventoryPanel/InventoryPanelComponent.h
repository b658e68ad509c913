#pragma once
// The inventory strip beside the board: a row of the stored elements (squares as high as the
// row), a drop area that stores a board element dropped on it while the inventory has room,
// and the button that opens the inventory window. Tapping an item puts its element back on a
// free board cell; the element leaves the inventory first, so a tap can never copy it. A drop
// and a tap each save the board and the inventory together. Elements stored another way (a
// drop on the storage button, a reward) join the row the frame after they were stored.
#include <vector>

#include "board/panels/InventoryPanel/InventoryPanelItemPair.h"
#include "core/messages/Subscriptions.h"
#include "core/utils/Event.h"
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
class IGameFieldService;
class IGameSaveService;
class IInventoryService;
}  // namespace Blendora::Core::Services
namespace Blendora::Game::Factories::Inventory {
class IInventoryFactory;
}
namespace Blendora::Game::Field {
class FieldLogicModel;
}
namespace Blendora::Game::Messages {
struct EndDragElementMessage;
struct LoadedGameMessage;
struct RemoveFromInventoryMessage;
}  // namespace Blendora::Game::Messages
namespace Blendora::Game::Services {
class InventoryServiceModel;
}

namespace Blendora::Game::UI::InventoryPanel {

class InventoryPanelItemComponent;

class InventoryPanelComponent final : public engine::Component {
public:
    InventoryPanelComponent(engine::ui::Button* openButton, engine::ui::RectTransform* itemsContent);

    const std::vector<InventoryPanelItemPair>& Items() const { return _items; }
    float ContentHeight() const { return _contentHeight; }
    engine::ui::RectTransform* ItemsContent() const { return _itemsContent.lock(); }

protected:
    void start() override;
    void lateUpdate() override;
    void onDestroy() override;

private:
    void OnLoadedGame(const Messages::LoadedGameMessage& message);
    void OnEndDragElement(const Messages::EndDragElementMessage& message);
    void OnRemoveFromInventory(const Messages::RemoveFromInventoryMessage& message);
    void OnItemClick(InventoryPanelItemComponent* item);
    void OnOpenInventoryClick();
    void CreateItem(const Core::FieldElements::FieldElementPtr& element);
    bool Shows(const Core::FieldElements::FieldElementPtr& element) const;
    void RemoveItemFromInventory(const Core::FieldElements::FieldElementPtr& element);
    void Unsubscribe(InventoryPanelItemPair& pair);

    // Template data:
    engine::Handle<engine::ui::Button> _openButton;
    engine::Handle<engine::ui::RectTransform> _itemsContent;
    // From the container when the strip starts:
    Factories::Inventory::IInventoryFactory* _inventoryFactory = nullptr;
    Field::FieldLogicModel* _fieldLogicModel = nullptr;
    Services::InventoryServiceModel* _inventoryServiceModel = nullptr;
    Core::Services::IInventoryService* _inventoryService = nullptr;
    Core::Services::IGameFieldService* _gameFieldService = nullptr;
    Core::Services::IGameSaveService* _saveService = nullptr;
    Core::Messages::IMessageBus* _messageBus = nullptr;
    // Not saved:
    float _contentHeight = 0.0f;
    bool _loaded = false;  // the stored elements are listed from the loaded game on
    engine::Handle<engine::ui::RectTransform> _rectTransform;
    std::vector<InventoryPanelItemPair> _items;
    std::vector<Core::Utils::EventToken> _itemTokens;  // per item, 0 once unsubscribed
    Core::Messages::Subscriptions _subscriptions;
    int _openListener = 0;
};

}  // namespace Blendora::Game::UI::InventoryPanel
