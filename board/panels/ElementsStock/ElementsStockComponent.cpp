/*
 * Shows one element kind from the stock as an icon on a button and moves it to a free board cell
 * on PopElement. _currentElement is the state the methods share: set while a kind is on show, null
 * while the button is hidden. Initialize must run first, as it looks up the services and attaches
 * the listeners; from then on PopElement advances to the next kind and OnUpdateStock refills an
 * empty button.
 */
#include "board/panels/ElementsStock/ElementsStockComponent.h"

#include "board/effects/UiSpace.h"
#include "board/messages/CreateElementMessage.h"
#include "board/messages/UpdateStockMessage.h"
#include "board/windows/IconCopy.h"
#include "core/di/DiContainer.h"
#include "core/messages/IMessageBus.h"
#include "core/services/IElementsStockService.h"
#include "core/services/IGameFieldService.h"
#include "core/services/IGameSaveService.h"
#include "engine/scene/GameObject.h"
#include "engine/tasks/Tasks.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/widgets/Button.h"

namespace Blendora::Game::ElementsStock {

using Core::Saves::GameSaveType;
using SimpleDI::DiContainer;

// Null arguments become empty handles, whose lock() gives null later, so the steps that need the
// widget are skipped.
ElementsStockComponent::ElementsStockComponent(engine::ui::Button* elementButton,
                                               engine::ui::RectTransform* elementContainer)
    : _elementButton(elementButton ? elementButton->handleAs<engine::ui::Button>() : engine::Handle<engine::ui::Button>()),
      _elementContainer(elementContainer ? elementContainer->handleAs<engine::ui::RectTransform>()
                                         : engine::Handle<engine::ui::RectTransform>()) {}

void ElementsStockComponent::Initialize() {
    // A listener id of 0 means not attached; the check keeps a repeated Initialize from adding a
    // second click handler.
    if (auto* button = _elementButton.lock(); button && !_buttonListener)
        _buttonListener = button->onClick().addListener([this] { OnElementClick(); });
    _messageBus = DiContainer::TryGet<Core::Messages::IMessageBus>();
    _fieldService = DiContainer::TryGet<Core::Services::IGameFieldService>();
    _stockService = DiContainer::TryGet<Core::Services::IElementsStockService>();
    _saveService = DiContainer::TryGet<Core::Services::IGameSaveService>();
    _subscriptions.Clear();
    if (_messageBus)
        _subscriptions += _messageBus->AddListener<Messages::UpdateStockMessage>(this, &ElementsStockComponent::OnUpdateStock);
    SetupElement(_stockService ? _stockService->GetNext() : nullptr);
}

void ElementsStockComponent::SetupElement(const Core::Configs::Elements::ElementConfigPtr& elementConfig) {
    if (!elementConfig) {
        Hide();
        return;
    }
    if (auto* button = _elementButton.lock()) button->gameObject().setActive(true);
    _currentElement = elementConfig;
    UpdateView();
}

void ElementsStockComponent::UpdateView() {
    auto* container = _elementContainer.lock();
    if (!_currentElement || !container) return;
    // Adds a fresh copy without clearing the container, so a previous icon has to be destroyed
    // before a new kind is set up.
    if (auto* icon = Windows::IconCopy::Create(*_currentElement, container->gameObject())) {
        Windows::IconCopy::Fit(*icon);
        icon->transform().setLocalScale(glm::vec3(1.0f));
        _iconPrefab = icon->gameObject().handle();
    }
}

void ElementsStockComponent::Hide() {
    _currentElement = nullptr;
    if (auto* button = _elementButton.lock()) button->gameObject().setActive(false);
}

void ElementsStockComponent::PopElement() {
    if (!_currentElement || !_fieldService || !_stockService) return;
    const auto cell = _fieldService->GetFreeCell();
    // On a full board nothing has changed yet: the stock and the button stay as they were.
    if (!cell) return;
    auto element = _fieldService->CreateNewElement(_currentElement, *cell, false);
    if (!element) return;
    // Out of the stock first: an element is placed only for a kind really taken out.
    if (!_stockService->Remove()) {
        Hide();
        return;
    }
    if (_messageBus) {
        Messages::CreateElementMessage message;
        message.NewElement = element;
        // If the container is gone, FromPosition keeps its default.
        if (auto* container = _elementContainer.lock()) message.FromPosition = Effects::UiSpace::WorldPosition(*container);
        message.ToPoint = *cell;
        _messageBus->Fire(message);
    }
    // Must come before SetupElement, or the old and new icons would share the container.
    if (auto* icon = _iconPrefab.lock()) icon->destroy();
    _iconPrefab = {};
    // One save covers both the field and the stock, because the element has just passed from one
    // to the other.
    if (_saveService) engine::Tasks::run(_saveService->Save(GameSaveType::Field | GameSaveType::Stock));
    SetupElement(_stockService->GetNext());
}

void ElementsStockComponent::OnUpdateStock(const Messages::UpdateStockMessage&) {
    // A kind already on show stays; stock changes matter here only while the button is empty.
    if (!_currentElement && _stockService) SetupElement(_stockService->GetCurrent());
}

void ElementsStockComponent::onDestroy() {
    // The click handler captures this, so it must not outlive the component; the button may
    // already be gone, hence the lock.
    if (auto* button = _elementButton.lock(); button && _buttonListener) button->onClick().removeListener(_buttonListener);
    _buttonListener = 0;
    _subscriptions.Clear();
}

}  // namespace Blendora::Game::ElementsStock
