/*
 * Keeps the list of producing kinds in a vector that callers fill and read in place through the
 * returned reference.
 */
#pragma once
#include "core/field/IProducedByParameters.h"

namespace Blendora::Core::FieldElements {

class ProducedByParameters final : public IProducedByParameters {
public:
    std::vector<ElementConfigPtr>& Elements() override { return _elements; }
    const std::vector<ElementConfigPtr>& Elements() const override { return _elements; }

private:
    std::vector<ElementConfigPtr> _elements;
};

}  // namespace Blendora::Core::FieldElements
