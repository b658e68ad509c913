#pragma once
// The generator kinds that can drop this element.
#include <vector>

#include "core/field/ConfigRefs.h"

namespace Blendora::Core::FieldElements {

class IProducedByParameters {
public:
    virtual ~IProducedByParameters() = default;
    virtual std::vector<ElementConfigPtr>& Elements() = 0;
    virtual const std::vector<ElementConfigPtr>& Elements() const = 0;
};

}  // namespace Blendora::Core::FieldElements
