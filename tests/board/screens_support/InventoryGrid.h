#pragma once
// What an open inventory window's grid shows, in order: 'I' item, 'E' empty cell, 'P' cell
// for sale. Objects destroyed this frame are left out.
#include <string>

#include "board/windows/Inventory/InventoryPresenter.h"
#include "board/windows/Inventory/InventoryWindowItemComponent.h"
#include "board/windows/Inventory/InventoryWindowPaidCellComponent.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace screens_tests {

inline std::string inventoryGridOf(Blendora::Game::Windows::Inventory::InventoryPresenter& presenter) {
    using namespace Blendora::Game::Windows::Inventory;
    std::string out;
    for (const auto& child : presenter.View()->ItemsGrid()->gameObject().children()) {
        if (child->destroyed()) continue;
        if (child->get<InventoryWindowItemComponent>())
            out += 'I';
        else if (child->get<InventoryWindowPaidCellComponent>())
            out += 'P';
        else
            out += 'E';
    }
    return out;
}

}  // namespace screens_tests
