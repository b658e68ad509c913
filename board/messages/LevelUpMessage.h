#pragma once
// Apply every level-up that is due now.
#include "core/messages/IMessage.h"

namespace Blendora::Game::Messages {

struct LevelUpMessage : Core::Messages::IMessage {
};

}  // namespace Blendora::Game::Messages
