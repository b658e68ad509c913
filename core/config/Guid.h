#pragma once
// GUID texts as the assets carry them: 36 characters, lower-case hexadecimal in groups
// 8-4-4-4-12 joined by "-".
#include <string>
#include <string_view>

namespace Blendora::Core::Configs {

class Guid {
public:
    // A random (version 4) GUID text.
    static std::string NewText();
    static bool IsGuidText(std::string_view text);
};

}  // namespace Blendora::Core::Configs
