#pragma once
// The reward stock changed; the stock button re-reads it.
#include "core/messages/IMessage.h"

namespace Blendora::Game::Messages {

struct UpdateStockMessage : Core::Messages::IMessage {
};

}  // namespace Blendora::Game::Messages
