#pragma once
#include "core/windows/windows/WindowModel.h"

namespace Blendora::Game::Windows::UserProgress {

// The level-up window keeps no data of its own.
class UserInfoModel final : public Core::WindowSystem::Windows::WindowModel {};

}  // namespace Blendora::Game::Windows::UserProgress
