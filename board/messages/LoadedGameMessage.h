#pragma once
// The start-up run has ended: configs, profile, energy, stock, inventory, board and
// evolution progress are in place.
#include "core/messages/IMessage.h"

namespace Blendora::Game::Messages {

struct LoadedGameMessage : Core::Messages::IMessage {
};

}  // namespace Blendora::Game::Messages
