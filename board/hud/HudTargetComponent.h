#pragma once
// Marks a fly-to target that is not a HUD panel (the stock button): registers its object's
// rectangle for its counter when it wakes. The last one to wake wins.
#include "board/effects/HudPanelType.h"
#include "engine/scene/Component.h"

namespace Blendora::Game::Helpers {

class HudTargetComponent final : public engine::Component {
public:
    explicit HudTargetComponent(Enums::HudPanelType type = Enums::HudPanelType::None) : _type(type) {}
    Enums::HudPanelType Type() const { return _type; }

protected:
    void awake() override;

private:
    // Template data:
    Enums::HudPanelType _type;
};

}  // namespace Blendora::Game::Helpers
