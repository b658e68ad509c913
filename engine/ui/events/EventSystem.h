#pragma once
// Turns the engine's input events into interface events: finds the topmost raycast target
// under each pointer (canvas sort order, then hierarchy order), and sends pointer
// down / up / click / drag / drop / scroll / enter / exit to the handlers on it or its
// parents. Keys and text go to the selected object. One per process; tests reset it.
//
// Code that reads the pointer itself (a 3D view's camera and taps) listens to every event
// before it is routed; it is not told whether the interface took the event, and asks
// isPointerOverUI where that matters.
#include <functional>
#include <map>
#include <vector>

#include "engine/platform/InputEvents.h"
#include "engine/ui/events/EventHandlers.h"
#include "engine/ui/events/PointerEventData.h"

namespace engine::ui {

class EventSystem {
public:
    static EventSystem& current();

    static constexpr float kDefaultDragThreshold = 10.f;
    static constexpr double kDoubleClickSeconds = 0.3;

    // Routes one input event; true when the interface took it (a press or wheel over an
    // interface element, keys or text for a selected field).
    bool handle(const InputEvent& event);

    // Every event handed to handle, before it is routed. A listener added or removed while
    // an event is delivered takes effect from the next event. Listeners outlive reset.
    int addInputListener(std::function<void(const InputEvent&)> listener);
    void removeInputListener(int id);

    bool isPointerOverUI(glm::vec2 screenPoint) const;
    // Whether a tracked pointer (the mouse by default) is over an interface element now.
    bool isPointerOverGameObject(int pointerId = kMousePointerId) const;

    float dragThreshold() const { return _dragThreshold; }
    void setDragThreshold(float pixels) { _dragThreshold = pixels < 0.f ? 0.f : pixels; }

    GameObject* selectedGameObject() const { return _selected.lock(); }
    // Deselects the previous object, then selects this one (null clears the selection).
    void setSelectedGameObject(GameObject* object);
    // A text field is being edited: the platform should deliver text input.
    bool wantsTextInput() const;

    const PointerEventData* pointer(int pointerId) const;
    // Forgets every pointer and the selection (tests, scene changes).
    void reset();

    // The first object, from target up through its parents, with a live handler of type H.
    template <class H>
    static GameObject* handlerInHierarchy(GameObject* target);
    // Calls fn on every live handler of type H on the object; false when it has none.
    template <class H, class F>
    static bool execute(GameObject* object, F&& fn);
    // Executes on handlerInHierarchy<H>(target); gives the object that took it.
    template <class H, class F>
    static GameObject* executeHierarchy(GameObject* target, F&& fn);

private:
    PointerEventData& data(int pointerId);
    void raycastInto(PointerEventData& data);
    void handleEnterExit(PointerEventData& data, GameObject* newEnter);
    void processMove(PointerEventData& data, glm::vec2 position);
    void processDrag(PointerEventData& data);
    bool processPress(PointerEventData& data, glm::vec2 position, PointerButton button);
    void processRelease(PointerEventData& data, glm::vec2 position);
    bool processWheel(const InputEvent& event);
    void deselectIfSelectionChanged(GameObject* target);

    std::map<int, PointerEventData> _pointers;
    std::map<int, std::function<void(const InputEvent&)>> _inputListeners;
    int _nextListenerId = 1;
    Handle<GameObject> _selected;
    float _dragThreshold = kDefaultDragThreshold;
};

template <class H>
GameObject* EventSystem::handlerInHierarchy(GameObject* target) {
    for (GameObject* o = target; o; o = o->parent()) {
        if (o->destroyed()) continue;
        for (auto& c : o->components())
            if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return o;
    }
    return nullptr;
}

template <class H, class F>
bool EventSystem::execute(GameObject* object, F&& fn) {
    if (!object || object->destroyed()) return false;
    // Handles first: a handler may add or remove components, or destroy the object.
    std::vector<Handle<Component>> targets;
    for (auto& c : object->components())
        if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) targets.push_back(c->handle());
    for (auto& h : targets)
        if (Component* c = h.lock(); c && c->isActiveAndEnabled()) fn(*dynamic_cast<H*>(c));
    return !targets.empty();
}

template <class H, class F>
GameObject* EventSystem::executeHierarchy(GameObject* target, F&& fn) {
    GameObject* o = handlerInHierarchy<H>(target);
    if (o) execute<H>(o, fn);
    return o;
}

}  // namespace engine::ui
