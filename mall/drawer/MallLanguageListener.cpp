/*
 * Subscribes a plain callback to the bus's language message, or returns an empty id when there is
 * no bus.
 */
#include "mall/drawer/MallLanguageListener.h"

#include "board/messages/LanguageChangedMessage.h"
#include "core/di/DiContainer.h"
#include "core/messages/IMessageBus.h"

namespace Drevikon::Mall::UI {

Blendora::Core::Messages::ListenerId ListenToLanguageChanges(std::function<void()> changed) {
    auto* bus = Blendora::SimpleDI::DiContainer::TryGet<Blendora::Core::Messages::IMessageBus>();
    // Calling an empty std::function would throw, so it is turned away before subscribing.
    if (!bus || !changed) return {};
    return bus->AddListener<Blendora::Game::Messages::LanguageChangedMessage>(
        [changed = std::move(changed)](const Blendora::Game::Messages::LanguageChangedMessage&) { changed(); });
}

}  // namespace Drevikon::Mall::UI
