#pragma once
// What an element kind is on the board: a plain item, or a generator that drops items.
#include <cstdint>

namespace Blendora::Core::Configs::Types {

enum class ElementType : std::int32_t { Regular = 0, Generator = 1 };

}  // namespace Blendora::Core::Configs::Types
