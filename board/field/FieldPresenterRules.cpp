/*
 * Holds the board rules that need no particular kind of cell: lock prices, the open block, cell
 * names, moving stranded elements and clearing the board. The functions keep no state of their own
 * and work on the model passed in. Relocation relies on the unlocked cells being complete, so the
 * open block has to be added before it.
 */
#include "board/field/FieldPresenterRules.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <vector>

#include "core/di/DiContainer.h"
#include "core/field/IInfoParameters.h"
#include "core/services/IFieldElementPresenter.h"
#include "engine/scene/GameObject.h"
#include "core/services/IGameFieldService.h"
#include "core/services/IGameSaveService.h"
#include "engine/log/Log.h"
#include "engine/tasks/Tasks.h"
#include "engine/text/Rounding.h"

namespace Blendora::Game::Field {

using Core::Saves::GameSaveType;
using SimpleDI::DiContainer;

std::int32_t FieldPresenterRules::LockPrice(std::int32_t row, std::int32_t column) {
    // Steps by row and column from cell (4, 3), less one and never below zero. Cell (0, 0) gives 4
    // + 3 - 1 = 6, a price of about 115.65, rounded to 116. The 64-bit sum keeps extreme
    // coordinates from overflowing.
    std::int64_t d = std::llabs(std::int64_t{row} - 4) + std::llabs(std::int64_t{column} - 3) - 1;
    if (d < 0) d = 0;
    // Single precision on purpose: 50 × 1.15f is exactly 57.5f, which goes to the even 58.
    const float price = 50.0f * std::pow(1.15f, static_cast<float>(d));
    const double rounded = engine::roundHalfToEven(static_cast<double>(price));
    // Capped before the cast, because converting a double beyond the integer range is undefined.
    return rounded >= 2147483647.0 ? std::numeric_limits<std::int32_t>::max() : static_cast<std::int32_t>(rounded);
}

// Removes each view, then destroys whatever is left under the cell's anchor, and empties the
// element map last. Cells, their handles and the unlocked points stay.
void FieldPresenterRules::ClearBoardViews(FieldLogicModel& model) {
    for (const auto& [point, handle] : model.CellComponents) {
        auto* cell = handle.lock();
        if (!cell) continue;
        if (auto view = cell->FieldElementPresenter()) view->Remove();
        cell->DetachObject();
        if (auto* container = cell->ObjectContainer()) {
            const auto& children = container->gameObject().children();
            // Runs from the last child down, so a child leaving the list doesn't shift those still
            // to be visited.
            for (size_t i = children.size(); i-- > 0;)
                if (!children[i]->destroyed()) children[i]->destroy();
        }
    }
    model.FieldElements.clear();
}

bool FieldPresenterRules::InOpenBlock(GridPoint point) {
    return point.X() >= 2 && point.X() <= 6 && point.Y() >= 2 && point.Y() <= 4;
}

std::string FieldPresenterRules::CellName(GridPoint point) {
    return "FieldCell [" + std::to_string(point.X()) + ", " + std::to_string(point.Y()) + "]";
}

FieldPresenterRules::GridPoint FieldPresenterRules::PositionOf(const FieldElementPtr& element) {
    return element && element->InfoParameters() ? element->InfoParameters()->LogicPosition() : GridPoint::Default;
}

// Must cover the same 15 cells as InOpenBlock; the bounds are written out in both places.
void FieldPresenterRules::OpenBlock(FieldLogicModel& model) {
    for (std::int32_t row = 2; row <= 6; ++row)
        for (std::int32_t column = 2; column <= 4; ++column) model.UnlockedCells.Add(GridPoint(row, column));
}

void FieldPresenterRules::RelocateStrandedElements(FieldLogicModel& model,
                                                   Core::Services::IGameSaveService* saveService) {
    // Points are collected first because the loop below erases and inserts entries in the map
    // being walked.
    std::vector<GridPoint> stranded;
    for (const auto& [point, element] : model.FieldElements)
        if (!model.UnlockedCells.Contains(point)) stranded.push_back(point);

    bool moved = false;
    for (const GridPoint& point : stranded) {
        FieldElementPtr element = model.FieldElements[point];
        // The element leaves its locked cell before the search and is held by the local pointer
        // until it is placed again.
        model.FieldElements.erase(point);
        std::optional<GridPoint> freeCell;
        if (DiContainer::Has<Core::Services::IGameFieldService>())
            if (auto* fieldService = DiContainer::Get<Core::Services::IGameFieldService>())
                freeCell = fieldService->GetFreeCell();
        if (freeCell) {
            // Position and key change together, keeping the map's rule that they are equal.
            if (element && element->InfoParameters()) element->InfoParameters()->SetLogicPosition(*freeCell);
            model.FieldElements[*freeCell] = element;
            engine::Log::warning("[FieldPresenter] Reubicado elemento varado en celda bloqueada " + point.ToString() +
                                 " hacia celda libre " + freeCell->ToString() + ".");
            moved = true;
        } else {
            // Without a free cell the element goes back under its old point, its position
            // untouched, so nothing is lost.
            model.FieldElements[point] = element;
            engine::Log::error("[FieldPresenter] No se encontro celda libre para reubicar elemento varado en " +
                               point.ToString() + ".");
        }
    }
    // One save covers all the moves, and none is requested when nothing moved.
    if (moved && saveService) engine::Tasks::run(saveService->Save(GameSaveType::Field));
}

// Compares the pointers, so only this very element counts, not an equal one. A missing entry means
// the creation did not stand.
bool FieldPresenterRules::CreationStands(const FieldLogicModel& model, GridPoint point,
                                         const FieldElementPtr& element) {
    auto it = model.FieldElements.find(point);
    return it != model.FieldElements.end() && it->second == element;
}

}  // namespace Blendora::Game::Field
