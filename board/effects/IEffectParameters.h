#pragma once
// What a caller passes to an effect besides its target; read once, when the effect is set up.
#include <optional>
#include <string>

namespace Blendora::Game::Effects {

class IEffectParameters {
public:
    virtual ~IEffectParameters() = default;
    // The config name to use instead of the effect's own; none keeps the effect's.
    virtual const std::optional<std::string>& OverriddenName() const = 0;
};

}  // namespace Blendora::Game::Effects
