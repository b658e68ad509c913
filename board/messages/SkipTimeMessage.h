#pragma once
// Advance generator opening, charging and energy regeneration by Seconds.
#include <cstdint>

#include "core/messages/IMessage.h"

namespace Blendora::Game::Messages {

struct SkipTimeMessage : Core::Messages::IMessage {
    std::int32_t Seconds = 0;
};

}  // namespace Blendora::Game::Messages
