#pragma once
// The board's state: which element stands on which cell, which cells are open, the board's
// size, the generators and the one that is opening, and the geometry of the built board
// view. Everything that needs to know what is on the board reads this object.
//
// During play only the board messages change FieldElements (FieldLogic applies them);
// start-up, the board view build and outside rebuilds of a saved board write it directly.
// Invariant: every entry's key equals its element's LogicPosition; one element per cell.
//
// Main thread only, except while the start-up command fills it on its worker thread before
// the board is live. No locks.
#include <cstdint>
#include <map>
#include <vector>

#include <glm/glm.hpp>

#include "board/field/GridPointSet.h"
#include "board/field/IFieldCell.h"
#include "core/field/GridPoint.h"
#include "core/field/IFieldElement.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Rect.h"

namespace Blendora::Game::Field {

class FieldLogicModel {
public:
    using GridPoint = Core::FieldElements::GridPoint;
    using FieldElementPtr = Core::FieldElements::FieldElementPtr;
    // Ordered by row, then column: the order every reader walks the board in.
    using ElementMap = std::map<GridPoint, FieldElementPtr>;
    using CellMap = std::map<GridPoint, engine::Handle<IFieldCell>>;

    // The world position of the element anchor of the cell at point; the zero vector when
    // there is no live cell there (before the board view is built, or headless).
    glm::vec3 GetPosition(GridPoint point) const;

    // Whether the cell holds an element other than this one; placing it there would drop
    // the other, so creations refuse such a cell.
    bool IsOccupiedByOther(GridPoint point, const FieldElementPtr& element) const;

    // AllGenerators and OpeningGenerator anew from FieldElements: every element with a charge
    // state, and the first (in board order) whose opening has started. After a load or when
    // the elements were replaced wholesale.
    void CollectGenerators();

    // Not saved here; the board record is built from FieldElements and UnlockedCells:
    CellMap CellComponents;      // the live cell view of every board cell
    ElementMap FieldElements;    // a cell without an entry is empty
    GridPointSet UnlockedCells;  // may hold points outside the board
    FieldElementPtr OpeningGenerator;             // the one generator counting its opening down
    std::vector<FieldElementPtr> AllGenerators;  // every board element with a charge state
    std::int32_t FieldWidth = 0;   // columns (GridPoint Y)
    std::int32_t FieldHeight = 0;  // rows (GridPoint X), row 0 on top

    // Geometry of the built board view, in interface units:
    float CellSize = 0.0f;
    engine::ui::Rect FieldRect;
    float PositionOffset = 0.0f;
    float CellSpacing = 0.0f;
};

}  // namespace Blendora::Game::Field
