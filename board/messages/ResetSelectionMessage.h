#pragma once
// Clear the current selection.
#include "core/messages/IMessage.h"

namespace Blendora::Game::Messages {

struct ResetSelectionMessage : Core::Messages::IMessage {
};

}  // namespace Blendora::Game::Messages
