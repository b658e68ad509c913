/*
 * Owns the drop list and hands it out by reference, so a caller's edits change the stored list
 * itself.
 */
#pragma once
#include "core/field/IProduceParameters.h"

namespace Blendora::Core::FieldElements {

class ProduceParameters final : public IProduceParameters {
public:
    std::vector<GeneratableFieldElement>& Elements() override { return _elements; }
    const std::vector<GeneratableFieldElement>& Elements() const override { return _elements; }

private:
    std::vector<GeneratableFieldElement> _elements;
};

}  // namespace Blendora::Core::FieldElements
