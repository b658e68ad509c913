#pragma once
// The element at Point became the selected one.
#include "core/field/GridPoint.h"
#include "core/messages/IMessage.h"

namespace Blendora::Game::Messages {

struct SelectedElementMessage : Core::Messages::IMessage {
    Core::FieldElements::GridPoint Point;
};

}  // namespace Blendora::Game::Messages
