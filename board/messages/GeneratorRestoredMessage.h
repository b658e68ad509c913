#pragma once
// The generator at this cell is charged again (by time or by a paid skip).
#include "core/field/GridPoint.h"
#include "core/messages/IMessage.h"

namespace Blendora::Game::Messages {

struct GeneratorRestoredMessage : Core::Messages::IMessage {
    Core::FieldElements::GridPoint GeneratorPoint;
};

}  // namespace Blendora::Game::Messages
