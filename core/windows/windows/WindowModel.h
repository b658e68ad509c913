#pragma once
// Base of window models. Not made on its own: each window has its own model type.
#include "core/mvp/Model.h"

namespace Blendora::Core::WindowSystem::Windows {

class WindowModel : public MVP::Model {
protected:
    WindowModel() = default;
};

}  // namespace Blendora::Core::WindowSystem::Windows
