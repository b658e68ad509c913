#pragma once
// A blocked element was unblocked (paid for).
#include "core/field/IFieldElement.h"
#include "core/messages/IMessage.h"

namespace Blendora::Game::Messages {

struct UnlockElementMessage : Core::Messages::IMessage {
    Core::FieldElements::FieldElementPtr Element;
};

}  // namespace Blendora::Game::Messages
