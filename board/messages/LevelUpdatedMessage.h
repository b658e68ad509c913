#pragma once
// The level went up by one; the next level needs NextLevelExp experience.
#include <cstdint>

#include "core/messages/IMessage.h"

namespace Blendora::Game::Messages {

struct LevelUpdatedMessage : Core::Messages::IMessage {
    std::int32_t NextLevelExp = 0;
};

}  // namespace Blendora::Game::Messages
