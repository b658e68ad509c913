#pragma once
// A tapped generator has no charge left.
#include "core/field/GridPoint.h"
#include "core/messages/IMessage.h"

namespace Blendora::Game::Messages {

struct GeneratorBusyMessage : Core::Messages::IMessage {
    Core::FieldElements::GridPoint Point;
};

}  // namespace Blendora::Game::Messages
