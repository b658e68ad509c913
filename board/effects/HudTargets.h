#pragma once
// Where the HUD counters are on screen, for the effects that fly to them. Each HUD panel
// registers its rectangle when it starts; a later registration for the same counter
// replaces the earlier one. Entries are weak: a destroyed panel reads as none.
// Main thread only.
#include "board/effects/HudPanelType.h"

namespace engine::ui {
class RectTransform;
}

namespace Blendora::Game::Helpers {

class HudTargets {
public:
    static void AddTarget(Enums::HudPanelType type, engine::ui::RectTransform& target);
    // Null when nothing is registered for the counter, or it is gone.
    static engine::ui::RectTransform* GetTarget(Enums::HudPanelType type);
    // Forgets every entry (tests).
    static void Reset();
};

}  // namespace Blendora::Game::Helpers
