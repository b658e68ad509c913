/*
 * Answers where the cells go, looking the holder up again at each call instead of storing what it
 * finds.
 */
#include "board/view/FieldView.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Blendora::Game::Field {

void FieldView::SetCellsContainer(engine::ui::RectTransform* container) {
    _cellsContainer = container ? container->handleAs<engine::ui::RectTransform>()
                                : engine::Handle<engine::ui::RectTransform>();
}

engine::ui::RectTransform* FieldView::CellsContainer() {
    if (auto* wired = _cellsContainer.lock()) return wired;
    if (auto* child = gameObject().find(CellsContainerName))
        if (auto* rect = child->get<engine::ui::RectTransform>()) return rect;
    // Adding a rectangle when there is none means callers get a non-null pointer, which
    // FieldPresenter relies on.
    return &gameObject().getOrAdd<engine::ui::RectTransform>();
}

}  // namespace Blendora::Game::Field
