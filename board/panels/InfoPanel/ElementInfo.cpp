/*
 * Keeps a sub-panel's element in step with its visibility. TrySetup stores the element, then asks
 * the derived OnTrySetup whether to show; a refusal ends in Hide. A disable caused by a parent
 * moves the element to _resumeElement, and the next enable runs TrySetup on it again, so its rule
 * is checked afresh. A click reaches the bus through SendActionMessage.
 */
#include "board/panels/InfoPanel/ElementInfo.h"

#include <utility>

#include "board/messages/ElementActionMessage.h"
#include "core/di/DiContainer.h"
#include "core/messages/IMessageBus.h"
#include "core/services/IConfigsService.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/widgets/Button.h"

namespace Blendora::Game::UI::InfoPanel {

using SimpleDI::DiContainer;

ElementInfo::ElementInfo(engine::ui::Button* actionButton)
    : _actionButton(actionButton ? actionButton->handleAs<engine::ui::Button>() : engine::Handle<engine::ui::Button>()) {}

void ElementInfo::TrySetup(const Core::FieldElements::FieldElementPtr& element) {
    ConfigsService = DiContainer::TryGet<Core::Services::IConfigsService>();
    // Emptied before OnTrySetup calls Show, so an onEnable triggered by Show finds nothing to
    // resume and does not start a second setup.
    _resumeElement = nullptr;
    _selectedElement = element;
    if (element && element->InfoParameters() && OnTrySetup()) return;
    _selectedElement = nullptr;
    Hide();
}

void ElementInfo::Clear() {
    _selectedElement = nullptr;
    OnClear();
}

void ElementInfo::Hide() {
    _resumeElement = nullptr;
    gameObject().setActive(false);
    // Called directly too, so dropping the element does not depend on onDisable running.
    Clear();
}

void ElementInfo::Show() { gameObject().setActive(true); }

void ElementInfo::ActionButtonClick() { OnActionButtonClick(); }

void ElementInfo::SendActionMessage() {
    if (!MessageBus && DiContainer::Has<Core::Messages::IMessageBus>())
        MessageBus = DiContainer::Get<Core::Messages::IMessageBus>();
    if (!MessageBus || !_selectedElement) return;
    Messages::ElementActionMessage message;
    message.Element = _selectedElement;
    message.ActionType = ActionType();
    MessageBus->Fire(message);
}

void ElementInfo::start() {
    if (DiContainer::Has<Core::Messages::IMessageBus>()) MessageBus = DiContainer::Get<Core::Messages::IMessageBus>();
    OnStart();
}

void ElementInfo::OnStart() {
    if (auto* button = _actionButton.lock(); button && !_buttonListener)
        _buttonListener = button->onClick().addListener([this] { ActionButtonClick(); });
}

void ElementInfo::Destroy() {
    if (auto* button = _actionButton.lock(); button && _buttonListener) button->onClick().removeListener(_buttonListener);
    _buttonListener = 0;
}

void ElementInfo::onEnable() {
    if (!_resumeElement) return;
    // Moved to a local because TrySetup takes a reference and empties _resumeElement before
    // reading it; passing the member itself would hand over null.
    const Core::FieldElements::FieldElementPtr element = std::move(_resumeElement);
    _resumeElement = nullptr;
    TrySetup(element);
}

void ElementInfo::onDisable() {
    // Still shown itself: a parent hid it, so it keeps its element for when it shows again.
    Core::FieldElements::FieldElementPtr keep = gameObject().activeSelf() ? _selectedElement : nullptr;
    Clear();
    _resumeElement = std::move(keep);
}

void ElementInfo::onDestroy() { Destroy(); }

}  // namespace Blendora::Game::UI::InfoPanel
