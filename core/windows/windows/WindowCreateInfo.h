#pragma once
// Where a window comes from: its layer, its template's resource path and the view component
// type to look for in the template. The all-empty record (Type = void) stands for none.
#include <string>
#include <typeindex>

namespace Blendora::Core::WindowSystem::Windows {

struct WindowCreateInfo {
    std::string LayerName;
    std::string PrefabPath;
    std::type_index Type = typeid(void);

    bool operator==(const WindowCreateInfo&) const = default;
};

}  // namespace Blendora::Core::WindowSystem::Windows
