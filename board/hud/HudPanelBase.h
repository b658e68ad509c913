#pragma once
// Base of the four HUD panels: when it starts it registers its rectangle as the fly-to
// target of its counter.
#include "board/hud/IHudPanel.h"
#include "board/hud/UserListenerComponent.h"

namespace Blendora::Game::HUD {

class HudPanelBase : public UserListenerComponent, public IHudPanel {
protected:
    void start() override;
};

}  // namespace Blendora::Game::HUD
