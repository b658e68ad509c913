#pragma once
// The texts are now those of LanguageCode.
#include <string>

#include "core/messages/IMessage.h"

namespace Blendora::Game::Messages {

struct LanguageChangedMessage : Core::Messages::IMessage {
    std::string LanguageCode;
};

}  // namespace Blendora::Game::Messages
