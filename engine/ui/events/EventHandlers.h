#pragma once
// The events the event system sends to components. A component takes an event by deriving
// from its interface. Pointer down, up, click, drag and scroll go to the nearest object, from
// the one under the pointer up through its parents, that has a handler for them; enter and
// exit go to every object the pointer moves into or out of.
#include <cstdint>
#include <string>

#include "engine/platform/InputEvents.h"

namespace engine::ui {

class PointerEventData;

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void onPointerEnter(PointerEventData& event) = 0;
};

class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void onPointerExit(PointerEventData& event) = 0;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void onPointerDown(PointerEventData& event) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void onPointerUp(PointerEventData& event) = 0;
};

// Pressed and released over the same handler, without dragging in between.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void onPointerClick(PointerEventData& event) = 0;
};

// At press time, to the handler that would be dragged (it may turn off the drag threshold).
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void onInitializePotentialDrag(PointerEventData& event) = 0;
};

class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void onBeginDrag(PointerEventData& event) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void onDrag(PointerEventData& event) = 0;
};

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void onEndDrag(PointerEventData& event) = 0;
};

// To the handler under the pointer when a drag is released.
class IDropHandler {
public:
    virtual ~IDropHandler() = default;
    virtual void onDrop(PointerEventData& event) = 0;
};

class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void onScroll(PointerEventData& event) = 0;
};

// Selection is the keyboard focus: a text field while it is being edited, an open dropdown.
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void onSelect() = 0;
};

class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void onDeselect() = 0;
};

// Keys and committed text go to the selected object.
class IKeyDownHandler {
public:
    virtual ~IKeyDownHandler() = default;
    virtual void onKeyDown(KeyCode key, uint32_t modifiers) = 0;
};

class ITextInputHandler {
public:
    virtual ~ITextInputHandler() = default;
    virtual void onTextInput(const std::string& utf8) = 0;
};

}  // namespace engine::ui
