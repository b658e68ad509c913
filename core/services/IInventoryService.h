/*
 * Starts an inventory without a record or from a saved one, changes it one element at a time and
 * gives its content back for saving.
 */
#pragma once
#include <memory>

#include "core/field/IFieldElement.h"
#include "core/services/IInventoryData.h"

namespace Blendora::Core::Services {

class IInventoryService {
public:
    virtual ~IInventoryService() = default;
    virtual void CreateInventory() = 0;
    virtual void SetupInventory(const Inventory::IInventoryData& inventoryData) = 0;
    // A new record of the inventory, for the saver.
    virtual std::shared_ptr<Inventory::IInventoryData> GetData() = 0;
    virtual void Add(const FieldElements::FieldElementPtr& element) = 0;
    // Answers with a bool, while Add returns nothing to check.
    virtual bool Remove(const FieldElements::FieldElementPtr& fieldElement) = 0;
    virtual void OpenWindow() = 0;
};

}  // namespace Blendora::Core::Services
