#pragma once
// Brings the reward stock from its saved record, or starts an empty one.
#include "board/root/commands/StartupCommand.h"
#include "core/services/IElementsStockService.h"
#include "core/services/IGameLoadService.h"

namespace Blendora::Game::Commands {

class PrepareStockCommand final : public StartupCommand {
public:
    PrepareStockCommand();

protected:
    void Work() override;

private:
    Core::Services::IGameLoadService* _loadService = nullptr;
    Core::Services::IElementsStockService* _stockService = nullptr;
};

}  // namespace Blendora::Game::Commands
