#pragma once
// The currencies a price or a reward is counted in.
#include <cstdint>

namespace Blendora::Core::Configs::Types {

enum class CurrencyType : std::int32_t { Soft = 0, Hard = 1, Splitter = 2, Energy = 3 };

}  // namespace Blendora::Core::Configs::Types
