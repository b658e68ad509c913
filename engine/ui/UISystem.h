#pragma once
// The interface as a whole: the screen it covers, the canvases in draw order, hit testing
// and the draw list of every canvas. Works without a renderer: layout and hit testing need
// only the screen size, so tests click by coordinates.
//
// Screen points are window pixels, origin top-left, y down.
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/DrawList.h"
#include "engine/scene/Handle.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

class Canvas;
class Graphic;

struct RaycastResult {
    Handle<GameObject> gameObject;
    Handle<Graphic> graphic;
    glm::vec2 screenPosition{0.f};
    // 0 is the topmost hit.
    int depth = 0;
    GameObject* object() const { return gameObject.lock(); }
};

class UISystem {
public:
    static constexpr glm::vec2 kDefaultScreenSize{540.f, 960.f};

    static glm::vec2 screenSize();
    // The window's drawable size in pixels; a change lays the interface out again.
    static void setScreenSize(glm::vec2 pixels);
    static glm::vec2 flipY(glm::vec2 p) { return {p.x, screenSize().y - p.y}; }

    // Runs pending layout (also done before every draw and hit test).
    static void ensureLayout();

    // Canvases that draw as their own group (roots and nested canvases that override
    // sorting), bottom to top.
    static std::vector<Canvas*> canvasesInDrawOrder();

    // Every raycast target under the point, topmost first.
    static std::vector<RaycastResult> raycastAll(glm::vec2 screenPoint);
    static std::optional<RaycastResult> raycast(glm::vec2 screenPoint);
    static bool isPointerOverUI(glm::vec2 screenPoint);

    // Appends every canvas's geometry, bottom to top, with clip rects for masks.
    static void buildDrawList(DrawList& out);
    // The draw list of all canvases for a screen of that size (sets the screen size).
    static DrawList buildDrawList(glm::vec2 screenSize);

    // Back to the default screen size (tests).
    static void reset();
};

}  // namespace engine::ui
