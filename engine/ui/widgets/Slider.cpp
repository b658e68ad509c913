/*
 * Maps a pointer position to a value and the value to anchors. After construction each change of
 * value passes through set, which clamps it, stores it, moves the rectangles and then raises the
 * event, so listeners see a finished state. A 0 to 1 position links the two halves: updateDrag
 * works it out from the pointer, and updateRects reads it back to place the fill and the handle.
 */
#include "engine/ui/widgets/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/events/PointerEventData.h"

namespace engine::ui {

Slider::Slider(float minValue, float maxValue, float value) : _min(minValue), _max(maxValue) { _value = clampValue(value); }

Slider& Slider::setRange(float minValue, float maxValue) {
    _min = minValue;
    _max = maxValue;
    set(_value, true);
    // Still needed when the value survives the new range and set returns early: 5 sits in the
    // middle of 0 to 10 but at a quarter of 0 to 20.
    updateRects();
    return *this;
}

Slider& Slider::setWholeNumbers(bool value) {
    _wholeNumbers = value;
    set(_value, true);
    updateRects();
    return *this;
}

Slider& Slider::setDirection(Direction direction) {
    _direction = direction;
    updateRects();
    return *this;
}

float Slider::clampValue(float v) const {
    // NaN would pass through the clamp and, being unequal to itself, count as a change on each
    // call.
    if (std::isnan(v)) v = _min;
    // The range may run downwards, while std::clamp needs its bounds in order.
    float lo = std::min(_min, _max), hi = std::max(_min, _max);
    v = std::clamp(v, lo, hi);
    if (_wholeNumbers) v = std::round(v);
    return v;
}

void Slider::set(float v, bool notify) {
    float c = clampValue(v);
    if (c == _value) return;
    _value = c;
    updateRects();
    if (notify) _onValueChanged.invoke(_value);
}

float Slider::normalizedValue() const {
    if (_max == _min) return 0.f;
    return std::clamp((_value - _min) / (_max - _min), 0.f, 1.f);
}

void Slider::setNormalizedValue(float value) { setValue(_min + (_max - _min) * std::clamp(value, 0.f, 1.f)); }

Slider& Slider::setFillRect(RectTransform* rect) {
    _fill = rect ? rect->handleAs<RectTransform>() : Handle<RectTransform>();
    updateRects();
    return *this;
}

Slider& Slider::setHandleRect(RectTransform* rect) {
    _handle = rect ? rect->handleAs<RectTransform>() : Handle<RectTransform>();
    updateRects();
    return *this;
}

// Writes only the component along the slider's axis, so the anchors across it stay as laid out. At
// 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when reversed, with the handle at 0.25 or 0.75.
void Slider::updateRects() {
    int a = axis();
    float n = normalizedValue();
    if (RectTransform* f = _fill.lock()) {
        glm::vec2 amin = f->anchorMin(), amax = f->anchorMax();
        amin[a] = reversed() ? 1.f - n : 0.f;
        amax[a] = reversed() ? 1.f : n;
        f->setAnchors(amin, amax);
    }
    if (RectTransform* h = _handle.lock()) {
        glm::vec2 amin = h->anchorMin(), amax = h->anchorMax();
        amin[a] = amax[a] = reversed() ? 1.f - n : n;
        h->setAnchors(amin, amax);
    }
}

void Slider::updateDrag(const PointerEventData& e) {
    // The area the handle or the fill moves in; the slider itself when there is neither.
    RectTransform* area = nullptr;
    if (RectTransform* h = _handle.lock()) area = h->parentRect();
    if (!area)
        if (RectTransform* f = _fill.lock()) area = f->parentRect();
    if (!area) area = &rect();
    Rect r = area->rect();
    int a = axis();
    // An area without extent would divide by zero.
    if (r.size()[a] <= 0.f) return;
    glm::vec2 local = area->screenToLocal(e.position);
    // With the area starting at -100 and 200 long, a pointer at -50 gives 0.25, or 0.75 once
    // reversed.
    float n = std::clamp((local[a] - r.min()[a]) / r.size()[a], 0.f, 1.f);
    setNormalizedValue(reversed() ? 1.f - n : n);
}

void Slider::onPointerDown(PointerEventData& e) {
    Selectable::onPointerDown(e);
    if (e.button != PointerButton::Left || !isInteractable()) return;
    updateDrag(e);
}

// The press has already moved the value, so the drag should follow from the first movement.
void Slider::onInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Slider::onDrag(PointerEventData& e) {
    if (e.button != PointerButton::Left || !isActiveAndEnabled() || !isInteractable()) return;
    updateDrag(e);
}

}  // namespace engine::ui
