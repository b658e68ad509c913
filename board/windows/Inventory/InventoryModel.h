#pragma once
#include "core/windows/windows/WindowModel.h"

namespace Blendora::Game::Windows::Inventory {

// The inventory window keeps no data of its own.
class InventoryModel final : public Core::WindowSystem::Windows::WindowModel {};

}  // namespace Blendora::Game::Windows::Inventory
