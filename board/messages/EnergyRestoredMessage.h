#pragma once
// Add one unit of regenerated energy, up to the cap.
#include "core/messages/IMessage.h"

namespace Blendora::Game::Messages {

struct EnergyRestoredMessage : Core::Messages::IMessage {
};

}  // namespace Blendora::Game::Messages
