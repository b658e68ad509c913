/*
 * Picks the camera whose picture reaches the screen and asks each live 2D figure view to draw
 * itself through it, counting those that report they drew.
 */
#include "creature_screens/testing/Morble2DFigureLayer.h"

#include "creature_screens/testing/Morble2DFigureView.h"
#include "engine/render3d/Camera.h"
#include "engine/ui/UISystem.h"

namespace Drevikon::Vozerud::Testing {

namespace {

// The camera that draws last into the frame: what the player sees of the world.
const engine::Camera* frameCamera() {
    const engine::Camera* seen = nullptr;
    // Later cameras in the depth order replace earlier ones; those drawing to a texture or a
    // preview are passed over.
    for (const engine::Camera* camera : engine::Camera::allByDepth())
        if (!camera->targetTexture && !camera->preview) seen = camera;
    return seen;
}

}  // namespace

Morble2DFigureLayer::Morble2DFigureLayer() { setRaycastTarget(false); }

void Morble2DFigureLayer::populate(engine::ui::DrawContext& context) {
    // Cleared before the camera check, so a frame without a camera counts zero.
    _drawn = 0;
    const engine::Camera* camera = frameCamera();
    if (!camera) return;
    const glm::vec2 screen = engine::ui::UISystem::screenSize();
    for (Morble2DFigureView* view : Morble2DFigureView::All())
        if (view->Draw(context.list(), *camera, screen)) ++_drawn;
}

}  // namespace Drevikon::Vozerud::Testing
