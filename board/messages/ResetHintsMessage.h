#pragma once
// Stop the hint that is playing.
#include "core/messages/IMessage.h"

namespace Blendora::Game::Messages {

struct ResetHintsMessage : Core::Messages::IMessage {
};

}  // namespace Blendora::Game::Messages
