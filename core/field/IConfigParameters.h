#pragma once
// What a live element is: its kind and, when it belongs to one, its evolution chain.
#include "core/field/ConfigRefs.h"

namespace Blendora::Core::FieldElements {

class IConfigParameters {
public:
    virtual ~IConfigParameters() = default;
    virtual const ElementConfigPtr& ElementConfig() const = 0;
    virtual void SetElementConfig(ElementConfigPtr config) = 0;
    virtual const EvolutionDataPtr& EvolutionData() const = 0;
    virtual void SetEvolutionData(EvolutionDataPtr evolution) = 0;
};

}  // namespace Blendora::Core::FieldElements
