#pragma once
#include "core/windows/windows/WindowModel.h"

namespace Blendora::Game::Windows::ElementInfo {

// The element info window keeps no data of its own.
class ElementInfoModel final : public Core::WindowSystem::Windows::WindowModel {};

}  // namespace Blendora::Game::Windows::ElementInfo
