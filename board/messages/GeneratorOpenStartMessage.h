#pragma once
// The generator at this cell started opening.
#include "core/field/GridPoint.h"
#include "core/messages/IMessage.h"

namespace Blendora::Game::Messages {

struct GeneratorOpenStartMessage : Core::Messages::IMessage {
    Core::FieldElements::GridPoint GeneratorPoint;
};

}  // namespace Blendora::Game::Messages
