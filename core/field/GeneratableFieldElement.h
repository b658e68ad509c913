#pragma once
// One drop a live generator can make: the kind and its integer weight.
#include <cstdint>

#include "core/field/ConfigRefs.h"

namespace Blendora::Core::FieldElements {

struct GeneratableFieldElement {
    ElementConfigPtr Config;
    std::int32_t Possibility = 0;
};

}  // namespace Blendora::Core::FieldElements
