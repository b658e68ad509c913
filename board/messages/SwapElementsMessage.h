#pragma once
// Exchange the contents of two cells (or move into an empty one).
#include "core/field/GridPoint.h"
#include "core/messages/IMessage.h"

namespace Blendora::Game::Messages {

struct SwapElementsMessage : Core::Messages::IMessage {
    Core::FieldElements::GridPoint From;
    Core::FieldElements::GridPoint To;
};

}  // namespace Blendora::Game::Messages
