#pragma once
// The mall's texts that are written once (cards, the drawer's button, roof labels) are written
// again after each language change: this subscribes a refresh to the board's announcement.
#include <functional>

#include "core/messages/ListenerId.h"

namespace Drevikon::Mall::UI {

// Runs changed after every language change; no subscription when the container has no bus yet.
Blendora::Core::Messages::ListenerId ListenToLanguageChanges(std::function<void()> changed);

}  // namespace Drevikon::Mall::UI
