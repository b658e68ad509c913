#pragma once
// World positions of interface elements, as the effects, the board state and the cells'
// drags speak them: the element's pivot in units of its root canvas, x to the right and y
// up from the screen's lower-left corner, z 0. Units of the root canvas keep the effect
// curves (authored in interface units) the same size on every screen.
#include <glm/glm.hpp>

namespace engine::ui {
class RectTransform;
}

namespace Blendora::Game::Effects {

class UiSpace {
public:
    static glm::vec3 WorldPosition(const engine::ui::RectTransform& rect);
    // Moves the element (through its anchored position) so its pivot lands on world; z is
    // ignored.
    static void SetWorldPosition(engine::ui::RectTransform& rect, glm::vec3 world);
    // A screen point (pixels, top-left origin) in the world units of the canvas that
    // reference belongs to.
    static glm::vec3 ScreenToWorld(glm::vec2 screenPoint, const engine::ui::RectTransform& reference);
    static glm::vec2 WorldToScreen(glm::vec3 world, const engine::ui::RectTransform& reference);

    // Screen pixels per world unit for the element: its root canvas's scale factor, 1
    // outside any canvas.
    static float PixelsPerUnit(const engine::ui::RectTransform& rect);
};

}  // namespace Blendora::Game::Effects
