/*
 * Holds a cover up by polling every frame: update subscribes to the loaded message, whose handler
 * sets a flag, and deactivates its own object once that flag is set and the HUD, if one exists, is
 * initialised. A timer leads to the same exit.
 */
#include "shell/navigation/StartCover.h"

#include "board/messages/LoadedGameMessage.h"
#include "core/di/DiContainer.h"
#include "core/messages/IMessageBus.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "shell/hud/DrevikonHudController.h"

namespace Drevikon::UI {

void StartCover::update() {
    using Blendora::SimpleDI::DiContainer;
    // Tried again each frame until the container has a bus; the flag then prevents a second
    // listener.
    if (!_subscribed && DiContainer::Has<Blendora::Core::Messages::IMessageBus>())
        if (auto* bus = DiContainer::Get<Blendora::Core::Messages::IMessageBus>()) {
            _subscriptions += bus->AddListener<Blendora::Game::Messages::LoadedGameMessage>(this, &StartCover::OnLoaded);
            _subscribed = true;
        }
    const auto* hud = DrevikonHudController::Instance();
    const bool ready = _loaded && (!hud || hud->IsInitialized());
    // Unscaled time, so a paused or slowed game does not stretch the time-out.
    _waited += engine::Time::unscaledDeltaTime();
    if (!ready && _waited < TimeoutSeconds) return;
    if (!ready) engine::Log::warning("[StartCover] The game did not report loaded in time; uncovering.");
    _subscriptions.Clear();
    gameObject().setActive(false);
}

}  // namespace Drevikon::UI
