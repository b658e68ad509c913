#pragma once
// Base of the movement-effect settings; looked up by Name, then by class.
#include <memory>
#include <string>

namespace Blendora::Core::Configs::Effects {

class EffectConfig {
public:
    virtual ~EffectConfig() = default;

    std::string Name;
    float Duration = 0.0f;  // seconds
};

using EffectConfigPtr = std::shared_ptr<EffectConfig>;

}  // namespace Blendora::Core::Configs::Effects
