#pragma once
// An opaque cover over the board scene from its first frame until the game has loaded (the
// board's start-up announced it and the top bar shows the profile), so no frame shows the
// empty board and zero counters in between. A load that never ends uncovers after a time-out.
#include "core/messages/Subscriptions.h"
#include "engine/scene/Component.h"

namespace Blendora::Game::Messages {
struct LoadedGameMessage;
}

namespace Drevikon::UI {

class StartCover final : public engine::Component {
public:
    static constexpr float TimeoutSeconds = 15.0f;

    bool Loaded() const { return _loaded; }

protected:
    void update() override;
    void onDestroy() override { _subscriptions.Clear(); }

private:
    void OnLoaded(const Blendora::Game::Messages::LoadedGameMessage&) { _loaded = true; }

    Blendora::Core::Messages::Subscriptions _subscriptions;
    bool _subscribed = false;
    bool _loaded = false;
    float _waited = 0.0f;
};

}  // namespace Drevikon::UI
