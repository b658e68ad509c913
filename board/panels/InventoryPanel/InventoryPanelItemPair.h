#pragma once
// A strip item and the stored element it shows.
#include "core/field/IFieldElement.h"
#include "engine/scene/Handle.h"

namespace Blendora::Game::UI::InventoryPanel {

class InventoryPanelItemComponent;

struct InventoryPanelItemPair {
    engine::Handle<InventoryPanelItemComponent> Component;
    Core::FieldElements::FieldElementPtr Element;
};

}  // namespace Blendora::Game::UI::InventoryPanel
