#pragma once
// The element inventory's rules over its model: set up from the saved record (kinds no longer
// loaded are left out) or from the configured capacity, turned back into a record, elements
// stored and taken, the inventory window opened. Storing checks nothing: the callers check
// IsFull first. CreateInventory and SetupInventory run in the start-up on its worker thread.
#include <memory>

#include "board/services/inventory/InventoryServiceModel.h"
#include "core/di/DiContainer.h"
#include "core/di/Inject.h"
#include "core/services/IConfigsService.h"
#include "core/services/IGameSaveService.h"
#include "core/services/IInventoryService.h"
#include "core/windows/IWindowSystem.h"

namespace Blendora::Game::Converters {
class IConfigProcessor;
}

namespace Blendora::Game::Services {

class InventoryService final : public Core::Services::IInventoryService {
public:
    using Interfaces = SimpleDI::InterfaceList<Core::Services::IInventoryService>;
    static constexpr auto Inject() {
        return SimpleDI::injectList(&InventoryService::_configProcessor, &InventoryService::_configsService,
                                    &InventoryService::_saveService, &InventoryService::_serviceModel,
                                    &InventoryService::_windowSystem);
    }

    // InitialCapacity cells and no elements, then a save of Inventory.
    void CreateInventory() override;
    // The record's size, and its elements appended in order; requests no save.
    void SetupInventory(const Core::Inventory::IInventoryData& inventoryData) override;
    // Size and the saved forms in inventory order (an empty list, never none).
    std::shared_ptr<Core::Inventory::IInventoryData> GetData() override;
    // Appends, then a save of Inventory.
    void Add(const Core::FieldElements::FieldElementPtr& element) override;
    // Removes this very element; a save of Inventory and true when it was stored.
    bool Remove(const Core::FieldElements::FieldElementPtr& fieldElement) override;
    // Opens the inventory window over the current one, with the blackout behind it.
    void OpenWindow() override;

private:
    void RequestSave();

    // From the container:
    Converters::IConfigProcessor* _configProcessor = nullptr;
    Core::Services::IConfigsService* _configsService = nullptr;
    Core::Services::IGameSaveService* _saveService = nullptr;
    InventoryServiceModel* _serviceModel = nullptr;
    Core::WindowSystem::IWindowSystem* _windowSystem = nullptr;
};

}  // namespace Blendora::Game::Services
