#pragma once
// One pointer's state as the event system tracks it between events: where it is, where it
// was pressed, what it hovers, presses and drags. Objects are held by weak handles, so a
// pressed button destroyed before the release is simply forgotten.
#include <vector>

#include <glm/glm.hpp>

#include "engine/platform/InputEvents.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UISystem.h"

namespace engine::ui {

class PointerEventData {
public:
    int pointerId = kMousePointerId;
    PointerButton button = PointerButton::Left;
    // Screen pixels, origin top-left, y down.
    glm::vec2 position{0.f};
    // Movement since the previous event of this pointer.
    glm::vec2 delta{0.f};
    glm::vec2 pressPosition{0.f};
    // Wheel steps: positive y scrolls up (content moves down), positive x to the right.
    glm::vec2 scrollDelta{0.f};
    int clickCount = 0;
    double clickTime = 0.0;
    bool eligibleForClick = false;
    bool dragging = false;
    // Drags start only after the pointer moved the event system's threshold; a handler may
    // turn that off when the drag is set up.
    bool useDragThreshold = true;
    bool pressed = false;
    bool touch = false;

    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;

    GameObject* pointerEnter() const { return _enter.lock(); }
    GameObject* pointerPress() const { return _press.lock(); }
    GameObject* rawPointerPress() const { return _rawPress.lock(); }
    GameObject* pointerClick() const { return _click.lock(); }
    GameObject* pointerDrag() const { return _drag.lock(); }
    // The object the pointer is over now (may be none).
    GameObject* currentObject() const { return pointerCurrentRaycast.object(); }
    // Objects the pointer is inside of, innermost first.
    std::vector<GameObject*> hovered() const;

    // A handler marks the event as taken.
    void use() { _used = true; }
    bool used() const { return _used; }

private:
    friend class EventSystem;
    Handle<GameObject> _enter;
    Handle<GameObject> _press;
    Handle<GameObject> _rawPress;
    Handle<GameObject> _click;
    Handle<GameObject> _drag;
    std::vector<Handle<GameObject>> _hovered;
    bool _used = false;
};

}  // namespace engine::ui
