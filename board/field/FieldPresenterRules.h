#pragma once
// The board logic both board presenters follow, the one with a screen and the one without:
// the open block (rows 2 to 6, columns 2 to 4) and the gold price of the locked cells,
// elements stranded on locked cells moved to a free open cell, and the board messages that
// only touch cells and their views (selection, snap-back, swap, unlock, removal). Drawing
// stays with each presenter.
//
// The cell helpers are templates on the presenter's cell type: both cell types offer
// ToggleSelector, SetLocked, AttachObject and DetachObject, which the board state's cell
// interface leaves out.
#include <cstdint>
#include <string>

#include "board/field/FieldLogicModel.h"
#include "core/field/GridPoint.h"
#include "core/field/IFieldElement.h"
#include "core/services/IFieldElementPresenter.h"

namespace Blendora::Core::Services {
class IGameSaveService;
}

namespace Blendora::Game::Field {

class FieldPresenterRules {
public:
    using GridPoint = Core::FieldElements::GridPoint;
    using FieldElementPtr = Core::FieldElements::FieldElementPtr;

    // The one rule for the gold price of a locked cell (the board view, the snapshot and the
    // cheats all ask here): d = |row − 4| + |column − 3| − 1, at least 0; 50 × 1.15^d in
    // single precision; the nearest whole number, an exact half to the even one. d = 0…6
    // gives 50, 58, 66, 76, 87, 101, 116 (58, not 57: the single-precision product is 57.5).
    static std::int32_t LockPrice(std::int32_t row, std::int32_t column);
    static bool InOpenBlock(GridPoint point);

    // The name a cell object carries, so a rebuild finds and reuses it.
    static std::string CellName(GridPoint point);
    // The element's board position; the default point when it has none.
    static GridPoint PositionOf(const FieldElementPtr& element);

    // Takes every element view off the board (each cell's view removed and detached, what is
    // left under a cell's anchor destroyed) and empties the elements, for a rebuild from outside
    // the board messages (a restored snapshot, a showcase board).
    static void ClearBoardViews(FieldLogicModel& model);
    // Adds the open block to the unlocked cells, whatever was saved.
    static void OpenBlock(FieldLogicModel& model);
    // Moves elements on locked cells to a free open cell (an element with no free cell stays
    // where it is, logged as an error) and saves the board when any moved.
    static void RelocateStrandedElements(FieldLogicModel& model, Core::Services::IGameSaveService* saveService);
    // Whether the board state took the created element onto its cell; a creation refused on
    // a taken cell gets no view.
    static bool CreationStands(const FieldLogicModel& model, GridPoint point, const FieldElementPtr& element);

    // The live cell at point; null when there is none or it is of another type.
    template <class Cell>
    static Cell* CellAt(const FieldLogicModel* model, GridPoint point) {
        if (!model) return nullptr;
        auto it = model->CellComponents.find(point);
        if (it == model->CellComponents.end()) return nullptr;
        return dynamic_cast<Cell*>(it->second.lock());
    }

    template <class Cell, class F>
    static void ForEachCell(const FieldLogicModel& model, F&& visit) {
        for (const auto& [point, handle] : model.CellComponents)
            if (auto* cell = dynamic_cast<Cell*>(handle.lock())) visit(*cell);
    }

    // Opens the cell when it lies in the open block or was bought (and records it as open);
    // otherwise locks it with its price.
    template <class Cell>
    static void ApplyLock(FieldLogicModel& model, Cell& cell, GridPoint point) {
        if (InOpenBlock(point) || model.UnlockedCells.Contains(point)) {
            model.UnlockedCells.Add(point);
            cell.SetLocked(false, 0);
        } else {
            cell.SetLocked(true, LockPrice(point.X(), point.Y()));
        }
    }

    // Shows the selector on the cell at point only.
    template <class Cell>
    static void Select(const FieldLogicModel& model, GridPoint point) {
        ForEachCell<Cell>(model, [&](Cell& cell) { cell.ToggleSelector(cell.Point() == point); });
    }

    template <class Cell>
    static void ResetSelection(const FieldLogicModel& model) {
        ForEachCell<Cell>(model, [](Cell& cell) { cell.ToggleSelector(false); });
    }

    template <class Cell>
    static void Unlock(const FieldLogicModel& model, GridPoint point) {
        if (Cell* cell = CellAt<Cell>(&model, point))
            if (auto view = cell->FieldElementPresenter()) view->SetLock(false);
    }

    // A dragged view that found no move goes back onto its cell, still selected.
    template <class Cell>
    static void ResetPosition(const FieldLogicModel& model, GridPoint point) {
        if (Cell* cell = CellAt<Cell>(&model, point))
            if (auto view = cell->FieldElementPresenter()) {
                view->ResetPosition();
                view->Select(true);
            }
    }

    // The views of the two cells change places; the dragged one stays selected.
    template <class Cell>
    static void Swap(const FieldLogicModel& model, GridPoint fromPoint, GridPoint toPoint) {
        Cell* from = CellAt<Cell>(&model, fromPoint);
        Cell* to = CellAt<Cell>(&model, toPoint);
        if (!from || !to) return;
        auto dragged = from->FieldElementPresenter();
        auto other = to->FieldElementPresenter();
        from->DetachObject();
        to->DetachObject();
        from->AttachObject(other, true);
        to->AttachObject(dragged, true);
        if (other) other->Select(false);
        if (dragged) dragged->Select(true);
    }

    template <class Cell>
    static void Remove(const FieldLogicModel& model, GridPoint point) {
        Cell* cell = CellAt<Cell>(&model, point);
        if (!cell) return;
        cell->ToggleSelector(false);
        if (auto view = cell->FieldElementPresenter()) view->Remove();
        cell->DetachObject();
    }
};

}  // namespace Blendora::Game::Field
