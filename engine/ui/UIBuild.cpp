/*
 * Creates an object, attaches its components and returns it by reference for further building.
 */
#include "engine/ui/UIBuild.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"

namespace engine::ui {

GameObject& createCanvas(std::string name, int sortingOrder, std::string sortingLayer, glm::vec2 referenceResolution,
                         float matchWidthOrHeight) {
    GameObject& o = GameObject::create(std::move(name));
    o.add<Canvas>(sortingOrder, std::move(sortingLayer));
    o.add<CanvasScaler>(referenceResolution, matchWidthOrHeight);
    return o;
}

GameObject& createChild(GameObject& parent, std::string name) {
    GameObject& o = GameObject::create(std::move(name), &parent);
    // UISystem's walk drops an object without a rectangle together with everything below it, so
    // one is added at once.
    o.add<RectTransform>();
    return o;
}

}  // namespace engine::ui
