#pragma once
// A locked board cell was bought. A plain value: each listener that keeps it keeps a copy.
#include "core/field/GridPoint.h"
#include "core/messages/IMessage.h"

namespace Blendora::Game::Messages {

struct CellUnlockedMessage : Core::Messages::IMessage {
    Core::FieldElements::GridPoint Point;
};

}  // namespace Blendora::Game::Messages
