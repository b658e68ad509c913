#pragma once
// What a live generator can drop.
#include <vector>

#include "core/field/GeneratableFieldElement.h"

namespace Blendora::Core::FieldElements {

class IProduceParameters {
public:
    virtual ~IProduceParameters() = default;
    virtual std::vector<GeneratableFieldElement>& Elements() = 0;
    virtual const std::vector<GeneratableFieldElement>& Elements() const = 0;
};

}  // namespace Blendora::Core::FieldElements
