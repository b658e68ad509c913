/*
 * Routes input events to interface handlers, keeping one PointerEventData per pointer id between
 * events. Listeners run first, then handle picks a path by event type; pointer paths store the
 * position, raycast there, and send enter and exit before what the event itself causes. A press
 * records the objects that later moves and the release act on, so a release with no press before
 * it sends nothing. Those objects are held by handles and looked up again after handlers ran,
 * since a handler may destroy them. Keys and text need no raycast and go to the selected object.
 */
#include "engine/ui/events/EventSystem.h"

#include <algorithm>

#include "engine/globals/GlobalResets.h"
#include "engine/platform/KeyInput.h"
#include "engine/time/Time.h"

namespace engine::ui {
namespace {

bool contains(const std::vector<Handle<GameObject>>& list, const GameObject* o) {
    return std::any_of(list.begin(), list.end(), [o](const Handle<GameObject>& h) { return h.refersTo(o); });
}

// The nearest object on both parent chains, the two objects included: for a button and its own
// label it is the button. Null when either is null or they share no ancestor, and callers then
// walk to the top of the tree.
GameObject* commonRoot(GameObject* a, GameObject* b) {
    for (GameObject* x = a; x; x = x->parent())
        for (GameObject* y = b; y; y = y->parent())
            if (x == y) return x;
    return nullptr;
}

Handle<GameObject> handleOf(GameObject* o) { return o ? o->handle() : Handle<GameObject>(); }

}  // namespace

std::vector<GameObject*> PointerEventData::hovered() const {
    std::vector<GameObject*> out;
    // Objects destroyed since they were entered are skipped, so the result can be shorter than the
    // stored list.
    for (auto& h : _hovered)
        if (GameObject* o = h.lock()) out.push_back(o);
    return out;
}

EventSystem& EventSystem::current() {
    static EventSystem system;
    return system;
}

void EventSystem::reset() {
    // The listener id counter stays as it is, along with the listeners: restarting it at 1 would
    // give out an id still in use, and emplace would then drop the new listener.
    _pointers.clear();
    _selected = {};
    _dragThreshold = kDefaultDragThreshold;
}

const PointerEventData* EventSystem::pointer(int pointerId) const {
    auto it = _pointers.find(pointerId);
    return it == _pointers.end() ? nullptr : &it->second;
}

PointerEventData& EventSystem::data(int pointerId) {
    // Entries of a std::map do not move, so the reference stays valid while other pointers are
    // added; it ends when this entry is erased.
    auto [it, inserted] = _pointers.try_emplace(pointerId);
    if (inserted) it->second.pointerId = pointerId;
    return it->second;
}

bool EventSystem::isPointerOverUI(glm::vec2 screenPoint) const { return UISystem::isPointerOverUI(screenPoint); }

bool EventSystem::isPointerOverGameObject(int pointerId) const {
    // Tests again at the last recorded position. An id that is not tracked, such as that of a
    // lifted finger, gives false.
    const PointerEventData* d = pointer(pointerId);
    return d && UISystem::isPointerOverUI(d->position);
}

void EventSystem::setSelectedGameObject(GameObject* object) {
    GameObject* previous = _selected.lock();
    if (previous == object) return;
    // Stored before any handler runs, so a deselect handler already sees the new selection and can
    // replace it.
    _selected = handleOf(object);
    if (previous) execute<IDeselectHandler>(previous, [](IDeselectHandler& h) { h.onDeselect(); });
    // A deselect handler may have selected something else meanwhile.
    if (object && _selected.refersTo(object))
        execute<ISelectHandler>(object, [](ISelectHandler& h) { h.onSelect(); });
}

bool EventSystem::wantsTextInput() const {
    GameObject* s = _selected.lock();
    if (!s) return false;
    for (auto& c : s->components())
        if (c->isActiveAndEnabled() && dynamic_cast<ITextInputHandler*>(c.get())) return true;
    return false;
}

void EventSystem::raycastInto(PointerEventData& d) {
    auto hit = UISystem::raycast(d.position);
    // A miss stores an empty result in place of the last hit, so the pointer does not stay over an
    // object it has left.
    d.pointerCurrentRaycast = hit ? *hit : RaycastResult{};
    d.pointerCurrentRaycast.screenPosition = d.position;
}

// Only the parts of the two parent chains below their common root get events. Moving from button A
// to its sibling B under a panel sends exit to A and enter to B, and the panel hears nothing.
void EventSystem::handleEnterExit(PointerEventData& d, GameObject* newEnter) {
    GameObject* oldEnter = d._enter.lock();
    if (!newEnter || !oldEnter) {
        // With no old object, or a destroyed one, there is no chain to walk, so whatever is
        // recorded as hovered is exited. The loop uses a copy because handlers may reach this
        // pointer's state while it runs. If there is a new object, its whole chain is entered
        // below.
        auto hovered = d._hovered;
        d._hovered.clear();
        for (auto& h : hovered)
            execute<IPointerExitHandler>(h.lock(), [&](IPointerExitHandler& x) { x.onPointerExit(d); });
        if (!newEnter) {
            d._enter = {};
            return;
        }
        oldEnter = nullptr;
    }
    if (oldEnter == newEnter) return;
    GameObject* root = commonRoot(oldEnter, newEnter);
    for (GameObject* t = oldEnter; t && t != root; t = t->parent()) {
        execute<IPointerExitHandler>(t, [&](IPointerExitHandler& x) { x.onPointerExit(d); });
        std::erase_if(d._hovered, [t](const Handle<GameObject>& h) { return h.refersTo(t) || !h.alive(); });
    }
    d._enter = newEnter->handle();
    // The chain is collected before the first enter handler runs, because a handler may reparent
    // an object and change what parent() gives.
    std::vector<GameObject*> entering;
    for (GameObject* t = newEnter; t && t != root; t = t->parent()) entering.push_back(t);
    for (GameObject* t : entering) {
        if (!contains(d._hovered, t)) d._hovered.push_back(t->handle());
        execute<IPointerEnterHandler>(t, [&](IPointerEnterHandler& x) { x.onPointerEnter(d); });
    }
}

void EventSystem::processMove(PointerEventData& d, glm::vec2 position) {
    d.delta = position - d.position;
    d.position = position;
    // The raycast must come first, as enter, exit and drag handlers read its result from the event
    // data.
    raycastInto(d);
    handleEnterExit(d, d.currentObject());
    if (d.pressed) processDrag(d);
}

void EventSystem::processDrag(PointerEventData& d) {
    GameObject* drag = d.pointerDrag();
    if (!drag || d.delta == glm::vec2(0.f)) return;
    if (!d.dragging) {
        // Measured in a straight line from the press, not summed over moves. With the default
        // threshold of 10, a press at (100, 100) is no drag at (106, 106), about 8.5 away, but
        // becomes one at (108, 108), about 11.3 away.
        float moved = glm::length(d.position - d.pressPosition);
        if (d.useDragThreshold && moved < _dragThreshold) return;
        d.dragging = true;
        execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.onBeginDrag(d); });
        drag = d.pointerDrag();  // the begin handler may have been destroyed
        if (!drag) return;
    }
    // A drag takes the press away from a button under it: no click follows.
    if (GameObject* press = d.pointerPress(); press && press != drag) {
        // Clearing the press afterwards keeps the release from sending a second up event. When the
        // dragged object is also the pressed one, this is skipped and its up event waits for the
        // release.
        execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.onPointerUp(d); });
        d.eligibleForClick = false;
        d._press = {};
        d._rawPress = {};
        d._click = {};
    }
    execute<IDragHandler>(drag, [&](IDragHandler& h) { h.onDrag(d); });
}

void EventSystem::deselectIfSelectionChanged(GameObject* target) {
    // A press inside the selected object keeps the selection; a press anywhere else, or on
    // nothing, clears it. Nothing is selected here: that is left to the handlers.
    GameObject* selectable = handlerInHierarchy<ISelectHandler>(target);
    if (selectable != _selected.lock()) setSelectedGameObject(nullptr);
}

bool EventSystem::processPress(PointerEventData& d, glm::vec2 position, PointerButton button) {
    d.delta = position - d.position;
    d.position = position;
    d.button = button;
    raycastInto(d);
    GameObject* over = d.currentObject();
    handleEnterExit(d, over);
    d.pressed = true;
    d.eligibleForClick = true;
    // Enter and exit handlers saw the jump to the press position; down handlers see no movement.
    d.delta = glm::vec2(0.f);
    d.dragging = false;
    d.useDragThreshold = true;
    d.pressPosition = position;
    d.pointerPressRaycast = d.pointerCurrentRaycast;
    d._used = false;
    // Must run before the down handlers, or it would clear a selection they have just made.
    deselectIfSelectionChanged(over);

    GameObject* newPress = executeHierarchy<IPointerDownHandler>(over, [&](IPointerDownHandler& h) { h.onPointerDown(d); });
    GameObject* newClick = handlerInHierarchy<IPointerClickHandler>(over);
    // An object that handles clicks but not presses still counts as the pressed one.
    if (!newPress) newPress = newClick;
    double now = Time::unscaledTime();
    if (newPress && d._press.refersTo(newPress) && now - d.clickTime < kDoubleClickSeconds)
        ++d.clickCount;
    else
        d.clickCount = 1;
    d.clickTime = now;
    d._press = handleOf(newPress);
    d._rawPress = handleOf(over);
    d._click = handleOf(newClick);
    // Searched for separately from the press, so a button inside a scrolling list can take the
    // press while the list takes the drag.
    d._drag = handleOf(handlerInHierarchy<IDragHandler>(over));
    if (GameObject* drag = d.pointerDrag())
        execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.onInitializePotentialDrag(d); });
    return over != nullptr;
}

void EventSystem::processRelease(PointerEventData& d, glm::vec2 position) {
    d.delta = position - d.position;
    d.position = position;
    raycastInto(d);
    GameObject* over = d.currentObject();
    // The release may arrive at a new position with no move event before it, so that last step is
    // handled as a move, and may even start the drag.
    if (d.delta != glm::vec2(0.f)) {
        handleEnterExit(d, over);
        processDrag(d);
        over = d.currentObject();
    }
    if (GameObject* press = d.pointerPress())
        execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.onPointerUp(d); });
    GameObject* clickUnder = handlerInHierarchy<IPointerClickHandler>(over);
    GameObject* click = d.pointerClick();
    // The click handler found at the press must also be the one under the release; sliding off a
    // button before letting go cancels the click.
    if (click && click == clickUnder && d.eligibleForClick) {
        execute<IPointerClickHandler>(click, [&](IPointerClickHandler& h) { h.onPointerClick(d); });
    } else if (d.dragging) {
        executeHierarchy<IDropHandler>(over, [&](IDropHandler& h) { h.onDrop(d); });
    }
    // The end of the drag comes after the drop, and the state is cleared only after both, so their
    // handlers can still read what was dragged.
    if (GameObject* drag = d.pointerDrag(); drag && d.dragging)
        execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.onEndDrag(d); });
    d.pressed = false;
    d.eligibleForClick = false;
    d.dragging = false;
    d._press = {};
    d._rawPress = {};
    d._click = {};
    d._drag = {};
    // A lifted finger leaves everything it was over.
    if (d.touch) handleEnterExit(d, nullptr);
}

bool EventSystem::processWheel(const InputEvent& e) {
    // Wheel events are booked on the mouse pointer, whatever id they carry.
    PointerEventData& d = data(kMousePointerId);
    glm::vec2 p(e.x, e.y);
    d.delta = p - d.position;
    d.position = p;
    raycastInto(d);
    handleEnterExit(d, d.currentObject());
    d.scrollDelta = {e.wheelX, e.wheelY};
    GameObject* over = d.currentObject();
    executeHierarchy<IScrollHandler>(over, [&](IScrollHandler& h) { h.onScroll(d); });
    // Cleared so that later events of this pointer do not carry an old scroll amount.
    d.scrollDelta = glm::vec2(0.f);
    return over != nullptr;
}

int EventSystem::addInputListener(std::function<void(const InputEvent&)> listener) {
    // Ids start at 1, so 0 means nothing was added, and removing 0 does nothing.
    if (!listener) return 0;
    const int id = _nextListenerId++;
    _inputListeners.emplace(id, std::move(listener));
    return id;
}

void EventSystem::removeInputListener(int id) { _inputListeners.erase(id); }

bool EventSystem::handle(const InputEvent& e) {
    if (!_inputListeners.empty()) {
        // A copy: a listener may add or remove listeners (its own included).
        const auto listeners = _inputListeners;
        for (const auto& [id, listener] : listeners) listener(e);
    }
    switch (e.type) {
        case InputEventType::PointerDown: {
            PointerEventData& d = data(e.pointerId);
            d.touch = e.touch;
            if (d.pressed) processRelease(d, d.position);  // a lost release: finish the old press first
            return processPress(d, {e.x, e.y}, e.button == PointerButton::None ? PointerButton::Left : e.button);
        }
        case InputEventType::PointerMove: {
            PointerEventData& d = data(e.pointerId);
            d.touch = e.touch;
            processMove(d, {e.x, e.y});
            return d.currentObject() != nullptr;
        }
        case InputEventType::PointerUp: {
            PointerEventData& d = data(e.pointerId);
            // Asked before the release, whose handlers may close or destroy what was under the
            // pointer.
            bool over = UISystem::isPointerOverUI({e.x, e.y});
            if (!d.pressed) return over;
            processRelease(d, {e.x, e.y});
            // A finger's entry ends with the touch; the mouse keeps its entry, as it goes on
            // hovering.
            if (d.touch) _pointers.erase(e.pointerId);
            return over;
        }
        case InputEventType::Wheel:
            return processWheel(e);
        case InputEventType::KeyDown: {
            // Told of every key press, even when nothing is selected.
            KeyInput::notifyKeyDown(e.key, e.repeat);
            GameObject* s = _selected.lock();
            return execute<IKeyDownHandler>(s, [&](IKeyDownHandler& h) { h.onKeyDown(e.key, e.modifiers); });
        }
        case InputEventType::TextInput: {
            GameObject* s = _selected.lock();
            return execute<ITextInputHandler>(s, [&](ITextInputHandler& h) { h.onTextInput(e.text); });
        }
        case InputEventType::Resize:
            UISystem::setScreenSize({e.x, e.y});
            return false;
        case InputEventType::KeyUp:
        case InputEventType::Pause:
        case InputEventType::Resume:
        case InputEventType::Quit:
            return false;
    }
    return false;
}

}  // namespace engine::ui

namespace {
// The constant exists for its initializer, which registers the reset during static initialization.
[[maybe_unused]] const bool kResetRegistered =
    engine::GlobalResets::add(engine::ResetStage::Interface, "engine::ui::EventSystem", [] { engine::ui::EventSystem::current().reset(); });
}  // namespace
