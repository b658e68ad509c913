#pragma once
// The generator at this cell finished opening (by time or by a paid skip).
#include "core/field/GridPoint.h"
#include "core/messages/IMessage.h"

namespace Blendora::Game::Messages {

struct GeneratorOpenedMessage : Core::Messages::IMessage {
    Core::FieldElements::GridPoint GeneratorPoint;
};

}  // namespace Blendora::Game::Messages
