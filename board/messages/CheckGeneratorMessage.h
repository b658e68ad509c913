#pragma once
// The charge state of the generator at this cell changed; views re-read it.
#include "core/field/GridPoint.h"
#include "core/messages/IMessage.h"

namespace Blendora::Game::Messages {

struct CheckGeneratorMessage : Core::Messages::IMessage {
    Core::FieldElements::GridPoint GeneratorPoint;
};

}  // namespace Blendora::Game::Messages
