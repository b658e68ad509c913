/*
 * Turns board messages into the state of the strip. A selection looks the element up in the field
 * model by its cell and passes it to the sub-panels in template order, each of which decides for
 * itself whether to show. Later generator and unlock messages repeat that pass, but only when they
 * concern the selected element. Reset or removal hides the sub-panels and the info button and
 * brings the common label back. The field model is taken at LoadedGameMessage, so selections
 * before that find no element.
 */
#include "board/panels/InfoPanel/ElementInfoPanelComponent.h"

#include "board/field/FieldLogicModel.h"
#include "board/messages/CheckGeneratorMessage.h"
#include "board/messages/GeneratorOpenStartMessage.h"
#include "board/messages/GeneratorOpenedMessage.h"
#include "board/messages/GeneratorRestoredMessage.h"
#include "board/messages/LoadedGameMessage.h"
#include "board/messages/RemoveElementMessage.h"
#include "board/messages/ResetSelectionMessage.h"
#include "board/messages/SelectedElementMessage.h"
#include "board/messages/UnlockElementMessage.h"
#include "board/panels/InfoPanel/ElementInfo.h"
#include "board/windows/ElementInfo/ElementInfoArgs.h"
#include "board/windows/ElementInfo/ElementInfoPresenter.h"
#include "core/di/DiContainer.h"
#include "core/messages/IMessageBus.h"
#include "core/windows/IWindowSystem.h"
#include "engine/log/Log.h"
#include "engine/ui/widgets/Button.h"

namespace Blendora::Game::UI::InfoPanel {

using Core::FieldElements::FieldElementPtr;
using Core::FieldElements::GridPoint;
using SimpleDI::DiContainer;

ElementInfoPanelComponent::ElementInfoPanelComponent(engine::GameObject* commonLabel,
                                                     std::vector<ElementInfo*> elementInfos,
                                                     engine::ui::Button* infoButton)
    : _commonLabel(commonLabel ? commonLabel->handle() : engine::Handle<engine::GameObject>()),
      _infoButton(infoButton ? infoButton->handleAs<engine::ui::Button>() : engine::Handle<engine::ui::Button>()) {
    // Null entries are dropped here; a sub-panel destroyed later is caught by lock() where the
    // handles are used.
    for (auto* info : elementInfos)
        if (info) _elementInfos.push_back(info->handleAs<ElementInfo>());
}

// Null also when the sub-panel was registered but its object is gone, so callers test the result.
ElementInfo* ElementInfoPanelComponent::InfoOf(Enums::ElementActionType type) const {
    auto it = _elementInfoDict.find(type);
    return it == _elementInfoDict.end() ? nullptr : it->second.lock();
}

void ElementInfoPanelComponent::start() {
    if (auto* button = _infoButton.lock()) _infoListener = button->onClick().addListener([this] { OnInfoClick(); });
    for (const auto& handle : _elementInfos) {
        ElementInfo* info = handle.lock();
        if (!info) continue;
        if (_elementInfoDict.count(info->ActionType())) {
            // One sub-panel per action: a second one is a template fault.
            engine::Log::error("[ElementInfoPanelComponent] Two sub-panels for action " +
                               std::to_string(static_cast<int>(info->ActionType())) + "; the second is ignored.");
            // Left out of _order as well, so neither UpdateFor nor ResetPanel touches the second
            // one.
            continue;
        }
        _elementInfoDict[info->ActionType()] = handle;
        _order.push_back(info->ActionType());
    }
    if (auto* label = _commonLabel.lock()) label->setActive(true);

    _windowSystem = DiContainer::TryGet<Core::WindowSystem::IWindowSystem>();
    _messageBus = DiContainer::TryGet<Core::Messages::IMessageBus>();
    // Without a bus nothing can select an element, so the info button stays bound but its click
    // returns early.
    if (!_messageBus) return;
    using P = ElementInfoPanelComponent;
    _subscriptions += _messageBus->AddListener<Messages::LoadedGameMessage>(this, &P::OnLoadedGame);
    _subscriptions += _messageBus->AddListener<Messages::SelectedElementMessage>(this, &P::OnSelectedElement);
    _subscriptions += _messageBus->AddListener<Messages::ResetSelectionMessage>(this, &P::OnResetSelection);
    _subscriptions += _messageBus->AddListener<Messages::RemoveElementMessage>(this, &P::OnRemoveElement);
    _subscriptions += _messageBus->AddListener<Messages::GeneratorOpenStartMessage>(this, &P::OnGeneratorOpenStart);
    _subscriptions += _messageBus->AddListener<Messages::GeneratorOpenedMessage>(this, &P::OnGeneratorOpened);
    _subscriptions += _messageBus->AddListener<Messages::GeneratorRestoredMessage>(this, &P::OnGeneratorRestored);
    _subscriptions += _messageBus->AddListener<Messages::CheckGeneratorMessage>(this, &P::OnCheckGenerator);
    _subscriptions += _messageBus->AddListener<Messages::UnlockElementMessage>(this, &P::OnUnlockElement);
}

void ElementInfoPanelComponent::onDestroy() {
    if (auto* button = _infoButton.lock(); button && _infoListener) button->onClick().removeListener(_infoListener);
    _infoListener = 0;
    // The bus holds listeners bound to this panel, so they are removed before it goes away.
    _subscriptions.Clear();
}

void ElementInfoPanelComponent::OnLoadedGame(const Messages::LoadedGameMessage&) {
    _fieldLogicModel = DiContainer::TryGet<Field::FieldLogicModel>();
}

FieldElementPtr ElementInfoPanelComponent::ElementAt(GridPoint point) const {
    if (!_fieldLogicModel) return nullptr;
    auto it = _fieldLogicModel->FieldElements.find(point);
    return it == _fieldLogicModel->FieldElements.end() ? nullptr : it->second;
}

void ElementInfoPanelComponent::OnSelectedElement(const Messages::SelectedElementMessage& message) {
    // Held as a pointer, not a cell, so later messages can be tested against the element itself.
    _selectedElement = ElementAt(message.Point);
    UpdateFor(message.Point);
}

void ElementInfoPanelComponent::UpdateFor(GridPoint point) {
    if (!_selectedElement) return;
    if (auto* button = _infoButton.lock()) button->gameObject().setActive(true);
    // The element now in the cell must be the selected one. With (2,3) selected, a generator
    // message for (5,1) finds another element there and stops, leaving the sub-panels as they are;
    // a selection message passes, since both lookups use the same cell.
    if (ElementAt(point) != _selectedElement) return;
    if (auto* label = _commonLabel.lock()) label->setActive(false);
    // Copies: a sub-panel's setup may reach back into the panel.
    FieldElementPtr selected = _selectedElement;
    // Several can show together: an unblocked plain element with a sell price of 5 and no split
    // price gets the description and the sell offer, while the generator sub-panels refuse and
    // hide.
    for (auto type : _order)
        if (ElementInfo* info = InfoOf(type)) info->TrySetup(selected);
}

void ElementInfoPanelComponent::OnResetSelection(const Messages::ResetSelectionMessage&) { ResetPanel(); }

void ElementInfoPanelComponent::OnRemoveElement(const Messages::RemoveElementMessage& message) {
    // Compares with the element's own position instead of looking the cell up, so it works whether
    // or not the field model still holds the element.
    if (_selectedElement && _selectedElement->InfoParameters() &&
        _selectedElement->InfoParameters()->LogicPosition() == message.RemoveAtPoint)
        ResetPanel();
}

void ElementInfoPanelComponent::OnGeneratorOpenStart(const Messages::GeneratorOpenStartMessage& m) {
    UpdateFor(m.GeneratorPoint);
}
void ElementInfoPanelComponent::OnGeneratorOpened(const Messages::GeneratorOpenedMessage& m) { UpdateFor(m.GeneratorPoint); }
void ElementInfoPanelComponent::OnGeneratorRestored(const Messages::GeneratorRestoredMessage& m) {
    UpdateFor(m.GeneratorPoint);
}
void ElementInfoPanelComponent::OnCheckGenerator(const Messages::CheckGeneratorMessage& m) { UpdateFor(m.GeneratorPoint); }

void ElementInfoPanelComponent::OnUnlockElement(const Messages::UnlockElementMessage& message) {
    // This message brings the element, so the cell is read from its info parameters; unlocking
    // some other element then fails the comparison in UpdateFor.
    if (message.Element && message.Element->InfoParameters()) UpdateFor(message.Element->InfoParameters()->LogicPosition());
}

void ElementInfoPanelComponent::ResetPanel() {
    if (auto* button = _infoButton.lock()) button->gameObject().setActive(false);
    _selectedElement = nullptr;
    if (auto* label = _commonLabel.lock()) label->setActive(true);
    // Hide also drops an element waiting in _resumeElement, so coming back from another tab does
    // not bring the old sub-panels back.
    for (auto type : _order)
        if (ElementInfo* info = InfoOf(type)) info->Hide();
}

void ElementInfoPanelComponent::OnInfoClick() {
    if (!_selectedElement || !_windowSystem) return;
    const auto& parameters = _selectedElement->ConfigParameters();
    // The window gets the element's config, not the element, so without one there is nothing to
    // open.
    if (!parameters || !parameters->ElementConfig()) return;
    _windowSystem->OpenWindow<Windows::ElementInfo::ElementInfoPresenter>(
        false, true, std::make_shared<Windows::ElementInfo::ElementInfoArgs>(parameters->ElementConfig()));
}

}  // namespace Blendora::Game::UI::InfoPanel
