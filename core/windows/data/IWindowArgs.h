#pragma once
// Marker of a window's open arguments.

namespace Blendora::Core::WindowSystem::Data {

class IWindowArgs {
public:
    virtual ~IWindowArgs() = default;
};

}  // namespace Blendora::Core::WindowSystem::Data
