#pragma once
// Which window an element item is made for; each has its own item template.
#include <cstdint>

namespace Blendora::Game::Factories::ElementInfo {

enum class ElementInfoType : std::int32_t { InfoWindow = 0, UserProgressWindow = 1 };

}  // namespace Blendora::Game::Factories::ElementInfo
