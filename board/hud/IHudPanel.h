#pragma once
// A HUD counter that effects can fly to.
#include "board/effects/HudPanelType.h"

namespace Blendora::Game::HUD {

class IHudPanel {
public:
    virtual ~IHudPanel() = default;
    virtual Enums::HudPanelType Type() const = 0;
};

}  // namespace Blendora::Game::HUD
