#pragma once
// A canvas is the root of a tree of interface elements drawn together. A root canvas covers
// the screen (its rectangle is the screen divided by its scale factor). Canvases draw in the
// order of their sorting layer, then their sorting order, then the hierarchy. A canvas
// nested in another draws inside its parent's order unless it overrides sorting; then it
// sorts on its own, which is how a dragged element is raised above its neighbours.
#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

class Canvas final : public Component {
public:
    enum class RenderMode { ScreenSpaceOverlay };

    Canvas() = default;
    explicit Canvas(int sortingOrder, std::string sortingLayerName = "Default")
        : _sortingLayerName(std::move(sortingLayerName)), _sortingOrder(sortingOrder) {}

    RectTransform& rect();

    RenderMode renderMode() const { return RenderMode::ScreenSpaceOverlay; }

    const std::string& sortingLayerName() const { return _sortingLayerName; }
    Canvas& setSortingLayerName(std::string name);
    int sortingOrder() const { return _sortingOrder; }
    Canvas& setSortingOrder(int order);
    // Only nested canvases use it; a root canvas always sorts on its own.
    bool overrideSorting() const { return _overrideSorting; }
    Canvas& setOverrideSorting(bool value);

    bool isRootCanvas() const;
    Canvas* rootCanvas();
    const Canvas* rootCanvas() const;
    // Whether this canvas draws as its own group (a root, or a nested canvas that overrides).
    bool sortsOnItsOwn() const { return isRootCanvas() || _overrideSorting; }
    // The canvas whose layer and order this one draws with.
    const Canvas& sortingCanvas() const;

    // Screen pixels per canvas unit: the canvas scaler's answer on a root canvas, else the
    // root's. Without a scaler, the value set here (1 by default).
    float scaleFactor() const;
    Canvas& setScaleFactor(float factor);
    // The root rectangle's size in canvas units.
    glm::vec2 rootSize() const;

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    std::string _sortingLayerName = "Default";
    int _sortingOrder = 0;
    bool _overrideSorting = false;
    float _scaleFactor = 1.f;
};

}  // namespace engine::ui
