/*
 * Hands the stock service its start-up state, using the services that the constructor took from
 * the container.
 */
#include "board/root/commands/PrepareStockCommand.h"

#include "board/root/commands/StartupFault.h"
#include "board/saves/ElementsStockData.h"
#include "core/di/DiContainer.h"

namespace Blendora::Game::Commands {

using SimpleDI::DiContainer;

PrepareStockCommand::PrepareStockCommand()
    : _loadService(DiContainer::Get<Core::Services::IGameLoadService>()),
      _stockService(DiContainer::Get<Core::Services::IElementsStockService>()) {}

void PrepareStockCommand::Work() {
    if (!_loadService || !_stockService) throw StartupFault("the load service or the stock service is missing");
    // The choice rests on whether a record came back, not on its contents: a loaded record with no
    // elements still goes to SetupStock.
    if (auto stock = _loadService->Load<ElementsStock::ElementsStockData>())
        _stockService->SetupStock(*stock);
    else
        _stockService->CreateStock();
}

}  // namespace Blendora::Game::Commands
