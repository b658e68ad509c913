/*
 * Refits the frame's own rectangle every frame from the layout numbers kept in FieldLogicModel, so
 * a change of cell size or offset reaches it without a message.
 */
#include "board/view/FieldFrame.h"

#include <cmath>

#include "board/field/FieldLogicModel.h"
#include "core/di/DiContainer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Blendora::Game::Field {

void FieldFrame::lateUpdate() {
    using SimpleDI::DiContainer;
    if (!DiContainer::Has<FieldLogicModel>()) return;
    const FieldLogicModel* model = DiContainer::Get<FieldLogicModel>();
    auto* rect = gameObject().get<engine::ui::RectTransform>();
    // The test is written as a negated comparison so that a NaN cell size is turned away too.
    if (!model || !rect || !(model->CellSize > 0.0f) || model->FieldWidth <= 0 || model->FieldHeight <= 0) return;
    const float s = model->CellSize, g = model->CellSpacing;
    const float gridW = s * model->FieldWidth + g * (model->FieldWidth - 1);
    const float gridH = s * model->FieldHeight + g * (model->FieldHeight - 1);
    // The spare room is on the axis the grid does not fill.
    const bool sideways = std::abs(model->FieldRect.height - gridH) < std::abs(model->FieldRect.width - gridW);
    // PositionOffset belongs to one axis only: with 200 spare across and 0 spare upwards the grid
    // starts at (PositionOffset, 0).
    const glm::vec2 origin = sideways ? glm::vec2(model->PositionOffset, 0.0f) : glm::vec2(0.0f, model->PositionOffset);
    rect->setAnchors({0, 0}, {0, 0});
    rect->setPivot({0, 0});
    rect->setAnchoredPosition(origin - glm::vec2(Margin));
    rect->setSizeDelta({gridW + 2 * Margin, gridH + 2 * Margin});
}

}  // namespace Blendora::Game::Field
