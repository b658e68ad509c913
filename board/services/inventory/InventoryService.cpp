/*
 * Moves the inventory between its live model and its saved record, and changes the model when
 * elements are stored or taken. The config processor translates in both directions: SetupInventory
 * turns saved forms into elements, and GetData turns elements back into saved forms. Add and
 * Remove request a save after each successful change, whereas loading a record does not.
 */
#include "board/services/inventory/InventoryService.h"

#include <algorithm>
#include <vector>

#include "board/saves/InventoryData.h"
#include "board/services/configs/IConfigProcessor.h"
#include "core/windows/WindowName.h"
#include "core/windows/WindowsStorage.h"
#include "engine/log/Log.h"

namespace Blendora::Game::Services {

using Core::FieldElements::FieldElementPtr;

void InventoryService::RequestSave() {
    if (_saveService) (void)_saveService->Save(Core::Saves::GameSaveType::Inventory);
}

void InventoryService::CreateInventory() {
    auto config = _configsService ? _configsService->InventoryConfig() : nullptr;
    if (!config) {
        engine::Log::error("[InventoryService] Cannot create the inventory: the inventory config is not loaded.");
        return;
    }
    // A new inventory takes the same path as a loaded one: an empty record goes through
    // SetupInventory, so the model's size is set in one place.
    Factories::Inventory::InventoryData data;
    data.SetInventorySize(config->InitialCapacity);
    data.SetInventoryElements({});
    SetupInventory(data);
    RequestSave();
}

void InventoryService::SetupInventory(const Core::Inventory::IInventoryData& inventoryData) {
    if (!_serviceModel) {
        engine::Log::error("[InventoryService] No inventory model; the inventory stays empty.");
        return;
    }
    _serviceModel->SetInventorySize(inventoryData.InventorySize());
    // An empty record needs no conversion, so a missing processor is reported only when there are
    // elements to read.
    if (inventoryData.InventoryElements().empty()) return;
    if (!_configProcessor) {
        engine::Log::error("[InventoryService] No config processor; the stored elements cannot be read.");
        return;
    }
    // Elements are added to whatever the model already holds, so it has to be empty beforehand. If
    // one of three saved elements cannot be converted, the other two are added in their saved
    // order.
    for (const auto& saved : inventoryData.InventoryElements())
        if (auto element = _configProcessor->ConvertToFieldElement(saved))
            _serviceModel->InventoryElements().push_back(std::move(element));
}

std::shared_ptr<Core::Inventory::IInventoryData> InventoryService::GetData() {
    auto data = std::make_shared<Factories::Inventory::InventoryData>();
    if (!_serviceModel) return data;
    data->SetInventorySize(_serviceModel->InventorySize());
    std::vector<Core::FieldElements::FieldElementData> elements;
    if (_configProcessor) {
        elements.reserve(_serviceModel->InventoryElements().size());
        for (const auto& element : _serviceModel->InventoryElements())
            elements.push_back(_configProcessor->ConvertToFieldElementData(element));
    } else if (!_serviceModel->InventoryElements().empty()) {
        engine::Log::error("[InventoryService] No config processor; the stored elements cannot be saved.");
        // Null is returned instead of a record without elements, which would describe a filled
        // inventory as an empty one.
        return nullptr;
    }
    data->SetInventoryElements(std::move(elements));
    return data;
}

void InventoryService::Add(const FieldElementPtr& element) {
    if (!_serviceModel) return;
    if (!element) {
        engine::Log::warning("[InventoryService] Ignored an empty element.");
        return;
    }
    _serviceModel->InventoryElements().push_back(element);
    RequestSave();
}

bool InventoryService::Remove(const FieldElementPtr& fieldElement) {
    if (!_serviceModel || !fieldElement) return false;
    auto& elements = _serviceModel->InventoryElements();
    // The search compares pointers, so another element of the same kind is not taken in its place.
    // Erasing keeps the order of the remaining elements, which is also the order GetData writes.
    auto it = std::find(elements.begin(), elements.end(), fieldElement);
    if (it == elements.end()) return false;
    elements.erase(it);
    RequestSave();
    return true;
}

void InventoryService::OpenWindow() {
    if (!_windowSystem) {
        engine::Log::error("[InventoryService] No window system; the inventory window cannot open.");
        return;
    }
    // The window's presenter lives with the board's windows, above this service: it is found
    // by the template the board root registered it under.
    using Core::WindowSystem::WindowsStorage;
    // The presenter type is looked up at each call, so the window has to be registered before the
    // first opening, not before this service is made.
    const auto presenter = WindowsStorage::FindPresenterType(Core::WindowSystem::WindowName::Inventory);
    if (!presenter) {
        engine::Log::error("[InventoryService] No window is registered as the inventory window.");
        return;
    }
    _windowSystem->OpenWindow(*presenter, false, true, nullptr);
}

}  // namespace Blendora::Game::Services
