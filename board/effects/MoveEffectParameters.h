#pragma once
// Where a movement goes: world positions (see UiSpace), and the HUD counter to fly to
// instead of ToPosition when it is not None.
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "board/effects/HudPanelType.h"
#include "board/effects/IEffectParameters.h"

namespace Blendora::Game::Effects {

class MoveEffectParameters final : public IEffectParameters {
public:
    MoveEffectParameters(glm::vec3 fromPosition, glm::vec3 toPosition,
                         Enums::HudPanelType targetInHud = Enums::HudPanelType::None,
                         std::optional<std::string> overriddenName = std::nullopt)
        : FromPosition(fromPosition),
          ToPosition(toPosition),
          TargetInHud(targetInHud),
          _overriddenName(std::move(overriddenName)) {}

    const std::optional<std::string>& OverriddenName() const override { return _overriddenName; }

    glm::vec3 FromPosition{0.0f};
    glm::vec3 ToPosition{0.0f};
    Enums::HudPanelType TargetInHud = Enums::HudPanelType::None;

private:
    std::optional<std::string> _overriddenName;
};

}  // namespace Blendora::Game::Effects
