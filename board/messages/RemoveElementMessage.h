#pragma once
// Take the element at RemoveAtPoint off the board.
#include "core/field/GridPoint.h"
#include "core/messages/IMessage.h"

namespace Blendora::Game::Messages {

struct RemoveElementMessage : Core::Messages::IMessage {
    Core::FieldElements::GridPoint RemoveAtPoint;
};

}  // namespace Blendora::Game::Messages
