#include "board/panels/InfoPanel/ElementInfo.h"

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
    gameObject().setActive(false);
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

void ElementInfo::onDisable() { Clear(); }

void ElementInfo::onDestroy() { Destroy(); }

}  // namespace Blendora::Game::UI::InfoPanel
