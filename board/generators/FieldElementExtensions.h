#pragma once
// An element's neighbours in its evolution chain, and the description text of a kind.
#include <string>

#include "core/config/elements/ElementConfig.h"
#include "core/field/IFieldElement.h"

namespace Blendora::Game::Helpers {

class FieldElementExtensions {
public:
    // The kind after the element's own in its chain; none when it is the last, or when the
    // element has no chain or is not in it.
    static Core::Configs::Elements::ElementConfigPtr GetNextInEvolution(
        const Core::FieldElements::FieldElementPtr& element);
    // The kind before it; none when it is the first.
    static Core::Configs::Elements::ElementConfigPtr GetPreviousInEvolution(
        const Core::FieldElements::FieldElementPtr& element);
    // The kind's Description; for a consumable a format whose {0} is the consumable's value.
    static std::string GetDescription(const Core::Configs::Elements::ElementConfig& config);
};

}  // namespace Blendora::Game::Helpers
