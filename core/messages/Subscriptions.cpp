/*
 * Releases held subscriptions through the bus's static Unsubscribe, so no bus pointer is needed.
 */
#include "core/messages/Subscriptions.h"

#include "core/messages/MessageBus.h"

namespace Blendora::Core::Messages {

Subscriptions& Subscriptions::operator=(Subscriptions&& other) noexcept {
    if (this != &other) {
        Clear();
        _ids = std::move(other._ids);
        other._ids.clear();
    }
    return *this;
}

void Subscriptions::Clear() {
    while (!_ids.empty()) {
        ListenerId id = _ids.back();
        // Popped first, so a re-entrant Clear cannot meet this id again.
        _ids.pop_back();
        MessageBus::Unsubscribe(id);
    }
}

}  // namespace Blendora::Core::Messages
