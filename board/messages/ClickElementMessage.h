#pragma once
// The player tapped the element in this cell.
#include "core/messages/IMessage.h"
#include "engine/scene/Handle.h"

namespace Blendora::Game::Field {
class IFieldCell;
}

namespace Blendora::Game::Messages {

struct ClickElementMessage : Core::Messages::IMessage {
    engine::Handle<Field::IFieldCell> Cell;
};

}  // namespace Blendora::Game::Messages
