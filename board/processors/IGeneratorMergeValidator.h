#pragma once
// Whether a merge that involves generators may happen, plugged in by the mall. Optional:
// looked up at every use (FieldHooks.h); without it every generator merge is allowed.
#include <string>

#include "core/config/elements/ElementConfig.h"

namespace Blendora::Game::Services {

class IGeneratorMergeValidator {
public:
    virtual ~IGeneratorMergeValidator() = default;
    // False refuses the merge; failureReason is then a player-facing text, possibly empty.
    virtual bool CanMergeGenerator(const Core::Configs::Elements::ElementConfigPtr& currentConfig,
                                   const Core::Configs::Elements::ElementConfigPtr& nextConfig,
                                   std::string& failureReason) = 0;
};

}  // namespace Blendora::Game::Services
