#pragma once
// Base of every window's own open arguments record (ElementInfoArgs and the like).
#include "core/windows/data/IWindowArgs.h"

namespace Blendora::Core::WindowSystem::Data {

class WindowArgs : public IWindowArgs {
protected:
    WindowArgs() = default;
};

}  // namespace Blendora::Core::WindowSystem::Data
