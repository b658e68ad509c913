/*
 * Converts between screen pixels, counted from the top, and world units, counted from the bottom.
 * Both directions share PixelsPerUnit and the same flip, so a position read with WorldPosition can
 * be written back with SetWorldPosition.
 */
#include "board/effects/UiSpace.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace Blendora::Game::Effects {

float UiSpace::PixelsPerUnit(const engine::ui::RectTransform& rect) {
    const engine::ui::Canvas* canvas = rect.gameObject().getInParent<engine::ui::Canvas>();
    if (canvas) canvas = canvas->rootCanvas();
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    // A scale of zero or less counts as 1, which keeps the division in ScreenToWorld valid.
    return scale > 0.0f ? scale : 1.0f;
}

glm::vec3 UiSpace::ScreenToWorld(glm::vec2 screenPoint, const engine::ui::RectTransform& reference) {
    const float unit = PixelsPerUnit(reference);
    const glm::vec2 pixelsUp = engine::ui::UISystem::flipY(screenPoint);
    // With a scale factor of 2, a point 300 pixels above the bottom edge gets y 150.
    return glm::vec3(pixelsUp / unit, 0.0f);
}

glm::vec2 UiSpace::WorldToScreen(glm::vec3 world, const engine::ui::RectTransform& reference) {
    const float unit = PixelsPerUnit(reference);
    return engine::ui::UISystem::flipY(glm::vec2(world.x, world.y) * unit);
}

glm::vec3 UiSpace::WorldPosition(const engine::ui::RectTransform& rect) {
    return ScreenToWorld(rect.screenPosition(), rect);
}

void UiSpace::SetWorldPosition(engine::ui::RectTransform& rect, glm::vec3 world) {
    rect.setScreenPosition(WorldToScreen(world, rect));
}

}  // namespace Blendora::Game::Effects
