/*
 * Implements selection for an element view's model, including the message that announces it.
 */
#include "board/view/elements/FieldElementModel.h"

#include "board/messages/SelectedElementMessage.h"
#include "core/di/DiContainer.h"

namespace Blendora::Game::Field::Elements {

FieldElementModel::FieldElementModel() {
    using SimpleDI::DiContainer;
    if (DiContainer::Has<Core::Messages::IMessageBus>()) _messageBus = DiContainer::Get<Core::Messages::IMessageBus>();
}

void FieldElementModel::SetSelected(bool selected) {
    if (_selected == selected) return;
    // Stored before the message is fired, so a listener that reads the model already sees it
    // selected. The cell must be set before selecting, because the message carries it.
    _selected = selected;
    if (!selected) {
        _clicksCount = 0;
        return;
    }
    if (_messageBus) {
        Messages::SelectedElementMessage message;
        message.Point = _point;
        _messageBus->Fire(message);
    }
}

}  // namespace Blendora::Game::Field::Elements
