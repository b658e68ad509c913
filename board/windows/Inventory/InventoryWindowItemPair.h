#pragma once
// A window item and the stored element it shows. The item may be gone (taken out).
#include "core/field/IFieldElement.h"
#include "engine/scene/Handle.h"

namespace Blendora::Game::Windows::Inventory {

class InventoryWindowItemComponent;

struct InventoryWindowItemPair {
    engine::Handle<InventoryWindowItemComponent> Component;
    Core::FieldElements::FieldElementPtr Element;
};

}  // namespace Blendora::Game::Windows::Inventory
