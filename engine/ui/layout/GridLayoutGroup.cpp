/*
 * Reports the size a grid wants and places the children in it. The setters only store a value and
 * call changed; the work is done by the layout overrides. The horizontal steps must run before the
 * vertical ones, because without a constraint the row count follows from the rectangle's width.
 */
#include "engine/ui/layout/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

GridLayoutGroup& GridLayoutGroup::setCellSize(glm::vec2 size) {
    _cellSize = size;
    changed();
    return *this;
}
GridLayoutGroup& GridLayoutGroup::setSpacing(glm::vec2 spacing) {
    _spacing = spacing;
    changed();
    return *this;
}
GridLayoutGroup& GridLayoutGroup::setStartCorner(Corner corner) {
    _startCorner = corner;
    changed();
    return *this;
}
GridLayoutGroup& GridLayoutGroup::setStartAxis(StartAxis axis) {
    _startAxis = axis;
    changed();
    return *this;
}
GridLayoutGroup& GridLayoutGroup::setConstraint(Constraint constraint, int count) {
    _constraint = constraint;
    // At least 1, because the count is later used as a divisor and as the number of cells per
    // line.
    _constraintCount = std::max(1, count);
    changed();
    return *this;
}

namespace {
// For a >= 0; written without a + b, which overflows for a count near the int limit.
int ceilDiv(int a, int b) { return b <= 0 ? a : a / b + (a % b != 0 ? 1 : 0); }
}  // namespace

int GridLayoutGroup::cellsThatFit(int axis) const {
    float step = _cellSize[axis] + _spacing[axis];
    if (step <= 0.f) return 1 << 20;  // zero-sized cells: everything fits in one line
    float space = rect().rectSize()[axis] - (axis == 0 ? _padding.horizontal() : _padding.vertical());
    // A line of n cells has n - 1 gaps, so one spacing is added before dividing. Width 320 with
    // cells of 100 and spacing 10 gives 330 / 110 = 3 cells. The small extra keeps rounding from
    // losing a cell that fits exactly.
    float n = std::floor((space + _spacing[axis] + 0.001f) / step);
    if (!(n >= 1.f)) return 1;  // no room, or a size that is not a number
    // Capped before the cast, since converting a float beyond the int range is undefined.
    return n > 1e6f ? 1 << 20 : static_cast<int>(n);
}

void GridLayoutGroup::calculateLayoutInputHorizontal() {
    int count = static_cast<int>(rectChildren().size());
    int minColumns = 1, preferredColumns = 1;
    if (_constraint == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = _constraintCount;
    } else if (_constraint == Constraint::FixedRowCount) {
        minColumns = preferredColumns = ceilDiv(count, _constraintCount);
    } else {
        // Without a constraint a roughly square grid is preferred: 10 children ask for 4 columns,
        // while the minimum stays at 1.
        preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    }
    float pad = _padding.horizontal();
    // Each column brings one spacing and the last is taken off again: 3 columns of 100 with
    // spacing 10 give 330 - 10 = 320, plus padding.
    setLayoutInputForAxis(pad + (_cellSize.x + _spacing.x) * minColumns - _spacing.x,
                          pad + (_cellSize.x + _spacing.x) * preferredColumns - _spacing.x, -1.f, 0);
}

void GridLayoutGroup::calculateLayoutInputVertical() {
    int count = static_cast<int>(rectChildren().size());
    int rows = 1;
    if (_constraint == Constraint::FixedColumnCount)
        rows = ceilDiv(count, _constraintCount);
    else if (_constraint == Constraint::FixedRowCount)
        rows = _constraintCount;
    else
        rows = ceilDiv(count, cellsThatFit(0));
    float space = _padding.vertical() + (_cellSize.y + _spacing.y) * rows - _spacing.y;
    setLayoutInputForAxis(space, space, -1.f, 1);
}

void GridLayoutGroup::setCellsAlongAxis(int axis) {
    auto children = rectChildren();
    int count = static_cast<int>(children.size());
    if (axis == 0) {
        // Sizes first; positions follow in the vertical pass, when both are known.
        for (RectTransform* c : children) {
            setChildAlongAxis(*c, 0, 0.f, _cellSize.x);
            setChildAlongAxis(*c, 1, 0.f, _cellSize.y);
        }
        return;
    }
    // The clamps below need an upper bound of at least 1, which an empty group would not give.
    if (count == 0) return;
    int cellsX = 1, cellsY = 1;
    if (_constraint == Constraint::FixedColumnCount) {
        cellsX = _constraintCount;
        cellsY = ceilDiv(count, cellsX);
    } else if (_constraint == Constraint::FixedRowCount) {
        cellsY = _constraintCount;
        cellsX = ceilDiv(count, cellsY);
    } else {
        cellsX = cellsThatFit(0);
        cellsY = cellsThatFit(1);
    }
    // Relies on the numbers of Corner: odd values are on the right, 2 and above at the bottom, so
    // LowerRight = 3 gives 1 and 1.
    int cornerX = static_cast<int>(_startCorner) % 2;
    int cornerY = static_cast<int>(_startCorner) / 2;
    int perMainAxis, actualX, actualY;
    if (_startAxis == StartAxis::Horizontal) {
        perMainAxis = cellsX;
        // Counts only columns in use, so 2 children in a grid 5 columns wide are aligned as a
        // block of 2.
        actualX = std::clamp(cellsX, 1, count);
        actualY = std::clamp(cellsY, 1, ceilDiv(count, perMainAxis));
    } else {
        perMainAxis = cellsY;
        actualY = std::clamp(cellsY, 1, count);
        actualX = std::clamp(cellsX, 1, ceilDiv(count, perMainAxis));
    }
    glm::vec2 required(actualX * _cellSize.x + (actualX - 1) * _spacing.x,
                       actualY * _cellSize.y + (actualY - 1) * _spacing.y);
    glm::vec2 start(startOffset(0, required.x), startOffset(1, required.y));
    for (int i = 0; i < count; ++i) {
        int px, py;
        if (_startAxis == StartAxis::Horizontal) {
            // With 3 cells per row, child 3 lands in column 0 of row 1; from a right-hand corner
            // the mirroring below moves it to column 3 - 1 - 0 = 2.
            px = i % perMainAxis;
            py = i / perMainAxis;
        } else {
            px = i / perMainAxis;
            py = i % perMainAxis;
        }
        if (cornerX == 1) px = actualX - 1 - px;
        if (cornerY == 1) py = actualY - 1 - py;
        setChildAlongAxis(*children[i], 0, start.x + (_cellSize.x + _spacing.x) * px, _cellSize.x);
        setChildAlongAxis(*children[i], 1, start.y + (_cellSize.y + _spacing.y) * py, _cellSize.y);
    }
}

}  // namespace engine::ui
