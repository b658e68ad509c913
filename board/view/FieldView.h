#pragma once
// The board's view component: the rectangle the cells are laid out in and the gap between
// neighbouring cells, in interface units.
#include "core/mvp/View.h"
#include "engine/scene/Handle.h"

namespace engine::ui {
class RectTransform;
}

namespace Blendora::Game::Field {

class FieldView final : public Core::MVP::View {
public:
    static constexpr const char* CellsContainerName = "CellsContainer";

    // The holder of the cells: the one wired by the template, else the child named
    // "CellsContainer", else the view's own rectangle.
    engine::ui::RectTransform* CellsContainer();
    float CellSpacing() const { return _cellSpacing; }

    // Template wiring.
    void SetCellsContainer(engine::ui::RectTransform* container);
    void SetCellSpacing(float spacing) { _cellSpacing = spacing; }

private:
    engine::Handle<engine::ui::RectTransform> _cellsContainer;
    float _cellSpacing = 0.0f;
};

}  // namespace Blendora::Game::Field
