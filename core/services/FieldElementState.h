#pragma once
// The animation state of an element's visual.
#include <cstdint>

namespace Blendora::Core::FieldElements {

enum class FieldElementState : std::int32_t { Idle = 0, Hint = 1 };

}  // namespace Blendora::Core::FieldElements
