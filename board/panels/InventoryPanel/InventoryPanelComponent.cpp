/*
 * Keeps a row of item views in step with the inventory model and moves elements between the board
 * and the inventory. A drop travels from the field model into the row and the inventory; a tap
 * travels back through a free cell and a create message. The loaded-game message fills the row and
 * switches on lateUpdate(), which adds views for elements stored by other routes. _items and
 * _itemTokens run in parallel, entry i of one belonging to entry i of the other, so an insertion
 * or removal must touch both.
 */
#include "board/panels/InventoryPanel/InventoryPanelComponent.h"

#include <algorithm>

#include "board/effects/UiSpace.h"
#include "board/field/FieldLogicModel.h"
#include "board/messages/CreateElementMessage.h"
#include "board/messages/EndDragElementMessage.h"
#include "board/messages/LoadedGameMessage.h"
#include "board/messages/RemoveElementMessage.h"
#include "board/messages/RemoveFromInventoryMessage.h"
#include "board/panels/InventoryPanel/InventoryPanelItemComponent.h"
#include "board/services/inventory/InventoryServiceModel.h"
#include "board/windows/Inventory/IInventoryFactory.h"
#include "core/di/DiContainer.h"
#include "core/messages/IMessageBus.h"
#include "core/services/IGameFieldService.h"
#include "core/services/IGameSaveService.h"
#include "core/services/IInventoryService.h"
#include "engine/scene/GameObject.h"
#include "engine/tasks/Tasks.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/widgets/Button.h"

namespace Blendora::Game::UI::InventoryPanel {

using Core::FieldElements::FieldElementPtr;
using Core::Saves::GameSaveType;
using SimpleDI::DiContainer;

InventoryPanelComponent::InventoryPanelComponent(engine::ui::Button* openButton, engine::ui::RectTransform* itemsContent)
    : _openButton(openButton ? openButton->handleAs<engine::ui::Button>() : engine::Handle<engine::ui::Button>()),
      _itemsContent(itemsContent ? itemsContent->handleAs<engine::ui::RectTransform>()
                                 : engine::Handle<engine::ui::RectTransform>()) {}

void InventoryPanelComponent::start() {
    // The strip's own rectangle is the drop area that OnEndDragElement() tests against.
    _rectTransform = gameObject().getOrAdd<engine::ui::RectTransform>().handleAs<engine::ui::RectTransform>();
    if (auto* button = _openButton.lock())
        _openListener = button->onClick().addListener([this] { OnOpenInventoryClick(); });

    _inventoryFactory = DiContainer::TryGet<Factories::Inventory::IInventoryFactory>();
    _fieldLogicModel = DiContainer::TryGet<Field::FieldLogicModel>();
    _inventoryServiceModel = DiContainer::TryGet<Services::InventoryServiceModel>();
    _inventoryService = DiContainer::TryGet<Core::Services::IInventoryService>();
    _gameFieldService = DiContainer::TryGet<Core::Services::IGameFieldService>();
    _saveService = DiContainer::TryGet<Core::Services::IGameSaveService>();
    _messageBus = DiContainer::TryGet<Core::Messages::IMessageBus>();
    if (_messageBus) {
        using P = InventoryPanelComponent;
        _subscriptions += _messageBus->AddListener<Messages::LoadedGameMessage>(this, &P::OnLoadedGame);
        _subscriptions += _messageBus->AddListener<Messages::EndDragElementMessage>(this, &P::OnEndDragElement);
    }
    // Measured once and then used as both width and height of new items: a row 120 high gives
    // items of 120 by 120. A later change of the row's height is not followed.
    if (auto* content = _itemsContent.lock()) _contentHeight = content->height();
}

void InventoryPanelComponent::onDestroy() {
    if (auto* button = _openButton.lock(); button && _openListener) button->onClick().removeListener(_openListener);
    _openListener = 0;
    _subscriptions.Clear();
    // The click listeners capture this strip, so they must come off the items before it is gone.
    for (auto& pair : _items) Unsubscribe(pair);
}

void InventoryPanelComponent::OnLoadedGame(const Messages::LoadedGameMessage&) {
    if (_messageBus)
        _subscriptions += _messageBus->AddListener<Messages::RemoveFromInventoryMessage>(
            this, &InventoryPanelComponent::OnRemoveFromInventory);
    _loaded = true;
    if (!_inventoryServiceModel) return;
    const auto elements = _inventoryServiceModel->InventoryElements();
    for (const auto& element : elements)
        if (!Shows(element)) CreateItem(element);
}

// Comparing the counts first keeps the search per element to frames where they differ. With 5
// stored and 4 shown, the one element without a view gets it. This only adds; views leave the row
// through RemoveItemFromInventory().
void InventoryPanelComponent::lateUpdate() {
    if (!_loaded || !_inventoryServiceModel) return;
    const auto& elements = _inventoryServiceModel->InventoryElements();
    if (elements.size() == _items.size()) return;
    // Loops over a copy, so a change to the model's list while views are being made cannot upset
    // the loop.
    for (const auto& element : std::vector<FieldElementPtr>(elements))
        if (element && !Shows(element)) CreateItem(element);
}

// Compares the pointers, not the kinds, so two stored elements of the same kind each get a view.
bool InventoryPanelComponent::Shows(const FieldElementPtr& element) const {
    return std::any_of(_items.begin(), _items.end(), [&element](const auto& pair) { return pair.Element == element; });
}

// Without a factory or a template nothing is added, and lateUpdate() tries again while the counts
// differ.
void InventoryPanelComponent::CreateItem(const FieldElementPtr& element) {
    if (!_inventoryFactory) return;
    InventoryPanelItemComponent* item = _inventoryFactory->CreateInventoryPanelItem(element);
    if (!item) return;
    item->gameObject().setParent(_itemsContent.lock() ? &_itemsContent.lock()->gameObject() : nullptr, false);
    item->transform().setLocalScale(glm::vec3(1.0f));
    if (auto* rect = item->RectTransform()) rect->setSizeDelta({_contentHeight, _contentHeight});
    _items.push_back({item->handleAs<InventoryPanelItemComponent>(), element});
    _itemTokens.push_back(item->ClickEvent().add([this](InventoryPanelItemComponent* clicked) { OnItemClick(clicked); }));
}

// All the tests come before the first change, so a drop that fails one leaves board, row and
// inventory as they were. The drop needs a live target object, room in the inventory, an element
// at FromPoint and a position inside the strip.
void InventoryPanelComponent::OnEndDragElement(const Messages::EndDragElementMessage& message) {
    if (!message.ToGameObject.alive()) return;
    if (!_inventoryServiceModel || _inventoryServiceModel->IsFull()) return;
    if (!_fieldLogicModel || !_inventoryService) return;
    auto it = _fieldLogicModel->FieldElements.find(message.FromPoint);
    if (it == _fieldLogicModel->FieldElements.end() || !it->second) return;
    auto* rect = _rectTransform.lock();
    if (!rect || !rect->containsScreenPoint(message.Position)) return;
    // Held by its own pointer, so the element does not depend on the map entry whose point is
    // announced as removed below.
    FieldElementPtr element = it->second;
    // The view comes before Add(), so row and model grow together: 3 and 3 become 4 and 4, and
    // lateUpdate() finds nothing to add.
    CreateItem(element);
    _inventoryService->Add(element);
    if (_messageBus) {
        Messages::RemoveElementMessage removed;
        removed.RemoveAtPoint = message.FromPoint;
        _messageBus->Fire(removed);
    }
    // The element left the board: both records together, or a crash keeps it in both places.
    if (_saveService) engine::Tasks::run(_saveService->Save(GameSaveType::Field | GameSaveType::Inventory));
}

void InventoryPanelComponent::OnItemClick(InventoryPanelItemComponent* item) {
    if (!item || !_gameFieldService || !_inventoryService) return;
    engine::ui::RectTransform* itemRect = item->RectTransform();
    // Read while the view still exists; it becomes the point the new element starts from on its
    // way to the cell.
    const glm::vec3 from = itemRect ? Effects::UiSpace::WorldPosition(*itemRect) : glm::vec3(0.0f);
    const auto cell = _gameFieldService->GetFreeCell();
    // With no free cell the tap ends here, the item still listening and the element still stored.
    if (!cell) return;
    auto pair = std::find_if(_items.begin(), _items.end(), [item](const auto& p) { return p.Component.refersTo(item); });
    if (pair == _items.end()) return;
    // Off first, so a second tap cannot repeat the move.
    Unsubscribe(*pair);
    // A copy, because the pair is erased further down while the element is still needed.
    FieldElementPtr element = pair->Element;
    // Out of the inventory first: only an element really taken out may land on the board.
    if (!element || !_inventoryService->Remove(element)) {
        // The removal was refused, so the item stays in the row and has to react to taps again.
        // Its new token goes into the same slot that Unsubscribe() set to 0.
        const auto index = static_cast<std::size_t>(pair - _items.begin());
        _itemTokens[index] =
            item->ClickEvent().add([this](InventoryPanelItemComponent* clicked) { OnItemClick(clicked); });
        return;
    }
    // Set before the message goes out, so its listeners find the element already carrying its new
    // cell.
    if (element->InfoParameters()) element->InfoParameters()->SetLogicPosition(*cell);
    if (_messageBus) {
        Messages::CreateElementMessage create;
        create.NewElement = element;
        create.FromPosition = from;
        create.ToPoint = *cell;
        _messageBus->Fire(create);
    }
    // Searched by element, not through the pair found earlier, since the calls in between may have
    // changed the row. An element no longer listed is simply not found.
    RemoveItemFromInventory(element);
    if (_saveService) engine::Tasks::run(_saveService->Save(GameSaveType::Field | GameSaveType::Inventory));
}

void InventoryPanelComponent::OnRemoveFromInventory(const Messages::RemoveFromInventoryMessage& message) {
    RemoveItemFromInventory(message.FieldElement);
}

void InventoryPanelComponent::RemoveItemFromInventory(const FieldElementPtr& element) {
    for (std::size_t i = 0; i < _items.size(); ++i) {
        if (_items[i].Element != element) continue;
        // Must come before the erasing, because Unsubscribe() works out the token's index from the
        // pair's place in _items.
        Unsubscribe(_items[i]);
        if (auto* view = _items[i].Component.lock()) view->gameObject().destroy();
        _items.erase(_items.begin() + static_cast<std::ptrdiff_t>(i));
        _itemTokens.erase(_itemTokens.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}

// The index is the pair's distance from the start of _items, so the argument must be the entry
// itself and not a copy: the third entry gives 2 and uses _itemTokens[2]. The token is set to 0
// rather than erased, which keeps the two lists aligned and makes a second call do nothing.
void InventoryPanelComponent::Unsubscribe(InventoryPanelItemPair& pair) {
    const auto index = static_cast<std::size_t>(&pair - _items.data());
    if (index >= _itemTokens.size() || !_itemTokens[index]) return;
    if (auto* view = pair.Component.lock()) view->ClickEvent().remove(_itemTokens[index]);
    _itemTokens[index] = 0;
}

void InventoryPanelComponent::OnOpenInventoryClick() {
    if (_inventoryService) _inventoryService->OpenWindow();
}

}  // namespace Blendora::Game::UI::InventoryPanel
