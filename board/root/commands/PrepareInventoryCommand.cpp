/*
 * Hands the inventory service its start-up state: the constructor fetches both services from the
 * container, and Work either restores a loaded record or has a new inventory created.
 */
#include "board/root/commands/PrepareInventoryCommand.h"

#include "board/root/commands/StartupFault.h"
#include "board/saves/InventoryData.h"
#include "core/di/DiContainer.h"

namespace Blendora::Game::Commands {

using SimpleDI::DiContainer;

PrepareInventoryCommand::PrepareInventoryCommand()
    : _loadService(DiContainer::Get<Core::Services::IGameLoadService>()),
      _inventoryService(DiContainer::Get<Core::Services::IInventoryService>()) {}

void PrepareInventoryCommand::Work() {
    // A null service surfaces here, as a StartupFault while the step runs, not during
    // construction.
    if (!_loadService || !_inventoryService) throw StartupFault("the load service or the inventory service is missing");
    if (auto inventory = _loadService->Load<Factories::Inventory::InventoryData>())
        _inventoryService->SetupInventory(*inventory);
    else
        _inventoryService->CreateInventory();
}

}  // namespace Blendora::Game::Commands
