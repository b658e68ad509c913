#pragma once
// A drop was refused because no free unlocked cell exists.
#include "core/messages/IMessage.h"

namespace Blendora::Game::Messages {

struct FieldFullMessage : Core::Messages::IMessage {
};

}  // namespace Blendora::Game::Messages
