#pragma once
// Places the children in a grid of equal cells, filling rows (or columns) from a start
// corner. The column or row count is fixed by a constraint or follows from the space.
#include "engine/ui/layout/LayoutGroup.h"

namespace engine::ui {

class GridLayoutGroup final : public LayoutGroup {
public:
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class StartAxis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    GridLayoutGroup() = default;
    GridLayoutGroup(glm::vec2 cellSize, glm::vec2 spacing) : _cellSize(cellSize), _spacing(spacing) {}

    glm::vec2 cellSize() const { return _cellSize; }
    GridLayoutGroup& setCellSize(glm::vec2 size);
    glm::vec2 spacing() const { return _spacing; }
    GridLayoutGroup& setSpacing(glm::vec2 spacing);
    Corner startCorner() const { return _startCorner; }
    GridLayoutGroup& setStartCorner(Corner corner);
    StartAxis startAxis() const { return _startAxis; }
    GridLayoutGroup& setStartAxis(StartAxis axis);
    Constraint constraint() const { return _constraint; }
    int constraintCount() const { return _constraintCount; }
    // A count below 1 is taken as 1.
    GridLayoutGroup& setConstraint(Constraint constraint, int count = 1);

    void calculateLayoutInputHorizontal() override;
    void calculateLayoutInputVertical() override;
    void setLayoutHorizontal() override { setCellsAlongAxis(0); }
    void setLayoutVertical() override { setCellsAlongAxis(1); }

private:
    void setCellsAlongAxis(int axis);
    // Cells that fit along an axis in the current rectangle, at least 1.
    int cellsThatFit(int axis) const;

    glm::vec2 _cellSize{100.f, 100.f};
    glm::vec2 _spacing{0.f, 0.f};
    Corner _startCorner = Corner::UpperLeft;
    StartAxis _startAxis = StartAxis::Horizontal;
    Constraint _constraint = Constraint::Flexible;
    int _constraintCount = 2;
};

}  // namespace engine::ui
