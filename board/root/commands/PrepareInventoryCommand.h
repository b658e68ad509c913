#pragma once
// Brings the element inventory from its saved record, or starts one at the configured size.
#include "board/root/commands/StartupCommand.h"
#include "core/services/IGameLoadService.h"
#include "core/services/IInventoryService.h"

namespace Blendora::Game::Commands {

class PrepareInventoryCommand final : public StartupCommand {
public:
    PrepareInventoryCommand();

protected:
    void Work() override;

private:
    Core::Services::IGameLoadService* _loadService = nullptr;
    Core::Services::IInventoryService* _inventoryService = nullptr;
};

}  // namespace Blendora::Game::Commands
