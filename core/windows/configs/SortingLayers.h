#pragma once
// The sorting layer everything draws on unless it says otherwise.

namespace Blendora::Core::Configs::Windows {

struct SortingLayers {
    static constexpr const char* Default = "Default";
};

}  // namespace Blendora::Core::Configs::Windows
