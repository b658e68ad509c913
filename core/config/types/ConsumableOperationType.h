#pragma once
// How a consumable's value is applied to its target.
#include <cstdint>

namespace Blendora::Core::Configs::Types {

enum class ConsumableOperationType : std::int32_t { Multiply = 0, Divide = 1, Add = 2, Subtract = 3 };

}  // namespace Blendora::Core::Configs::Types
