#pragma once
// The board scene's container is ready: start the start-up run.
#include "core/messages/IMessage.h"

namespace Blendora::Game::Messages {

struct StartGameMessage : Core::Messages::IMessage {
};

}  // namespace Blendora::Game::Messages
