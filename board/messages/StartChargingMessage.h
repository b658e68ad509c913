#pragma once
// Show the energy countdown with RemainingTime seconds left; -1 hides it (energy full).
#include <cstdint>

#include "core/messages/IMessage.h"

namespace Blendora::Game::Messages {

struct StartChargingMessage : Core::Messages::IMessage {
    std::int64_t RemainingTime = 0;
};

}  // namespace Blendora::Game::Messages
