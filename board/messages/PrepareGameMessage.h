#pragma once
// Part of the vocabulary; nothing fires or hears it.
#include "core/messages/IMessage.h"

namespace Blendora::Game::Messages {

struct PrepareGameMessage : Core::Messages::IMessage {
};

}  // namespace Blendora::Game::Messages
