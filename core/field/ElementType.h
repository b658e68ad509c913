#pragma once
// What an element kind is on the board: a plain item, or a generator that drops items.
#include <cstdint>
#include <string_view>

namespace Blendora::Core::Configs::Types {

enum class ElementType : std::int32_t { Regular = 0, Generator = 1 };

// "Regular", "Generator"; "Unknown" for a value outside the enumeration.
inline std::string_view ToString(ElementType type) {
    switch (type) {
        case ElementType::Regular: return "Regular";
        case ElementType::Generator: return "Generator";
    }
    return "Unknown";
}

}  // namespace Blendora::Core::Configs::Types
