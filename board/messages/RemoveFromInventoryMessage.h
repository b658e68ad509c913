#pragma once
// This element was taken out of the inventory (a CreateElementMessage follows).
#include "core/field/IFieldElement.h"
#include "core/messages/IMessage.h"

namespace Blendora::Game::Messages {

struct RemoveFromInventoryMessage : Core::Messages::IMessage {
    Core::FieldElements::FieldElementPtr FieldElement;
};

}  // namespace Blendora::Game::Messages
