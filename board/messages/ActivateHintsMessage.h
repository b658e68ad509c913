#pragma once
// false when a drag starts (hints pause), true when it ends (hints resume).
#include "core/messages/IMessage.h"

namespace Blendora::Game::Messages {

struct ActivateHintsMessage : Core::Messages::IMessage {
    bool Active = false;
};

}  // namespace Blendora::Game::Messages
