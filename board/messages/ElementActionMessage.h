#pragma once
// The player pressed an info panel action for this element.
#include "board/messages/ElementActionType.h"
#include "core/field/IFieldElement.h"
#include "core/messages/IMessage.h"

namespace Blendora::Game::Messages {

struct ElementActionMessage : Core::Messages::IMessage {
    Core::FieldElements::FieldElementPtr Element;
    Enums::ElementActionType ActionType = Enums::ElementActionType::None;
};

}  // namespace Blendora::Game::Messages
