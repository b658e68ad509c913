#pragma once
// Send the dragged element's view back to its cell From.
#include "core/field/GridPoint.h"
#include "core/messages/IMessage.h"

namespace Blendora::Game::Messages {

struct ResetPositionMessage : Core::Messages::IMessage {
    Core::FieldElements::GridPoint From;
};

}  // namespace Blendora::Game::Messages
