#pragma once
// The board waits while the account's state comes from the cloud: a full-screen curtain over
// the board and the bar, which takes every tap and says what the game waits for. It shows
// while the save manager's cloud start for this scene is pending (online only; the start is
// bounded by the load's time-out, after which the local copy is used) and goes when it ends,
// so nothing played meanwhile can be replaced by the loaded state.
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
}

namespace Drevikon::UI {

class CloudStartCurtain final : public engine::Component {
public:
    static constexpr const char* Name = "CloudStartCurtain";
    static constexpr const char* WaitingText = "Cargando tu partida desde la nube...";

    // Builds the curtain on the shell's overlay canvas, hidden until the next frame asks.
    static CloudStartCurtain& Build();
    bool Showing() const;

protected:
    void update() override;

private:
    engine::GameObject* _panel = nullptr;
};

}  // namespace Drevikon::UI
