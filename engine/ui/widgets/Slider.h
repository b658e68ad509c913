/*
 * Keeps a number inside a range and shows it along one of four directions, driven by code or by
 * the pointer. Listeners hear only of values that really changed, and not of those set through
 * setValueWithoutNotify. Both rectangles are optional.
 */
#pragma once
// A value between a minimum and a maximum, set by pressing or dragging along the slider.
// A fill rectangle stretches to the value and a handle rectangle sits at it.
#include "engine/scene/Handle.h"
#include "engine/ui/Event.h"
#include "engine/ui/widgets/Selectable.h"

namespace engine::ui {

class Slider : public Selectable, public IInitializePotentialDragHandler, public IDragHandler {
public:
    // The side named first holds the minimum.
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Slider() = default;
    Slider(float minValue, float maxValue, float value);

    float minValue() const { return _min; }
    float maxValue() const { return _max; }
    // The minimum may be the larger number. The current value is clamped into the new range, and
    // listeners hear of it if that changes it.
    Slider& setRange(float minValue, float maxValue);
    bool wholeNumbers() const { return _wholeNumbers; }
    Slider& setWholeNumbers(bool value);
    Direction direction() const { return _direction; }
    Slider& setDirection(Direction direction);

    float value() const { return _value; }
    void setValue(float value) { set(value, true); }
    void setValueWithoutNotify(float value) { set(value, false); }
    float normalizedValue() const;
    void setNormalizedValue(float value);

    RectTransform* fillRect() const { return _fill.lock(); }
    Slider& setFillRect(RectTransform* rect);
    RectTransform* handleRect() const { return _handle.lock(); }
    Slider& setHandleRect(RectTransform* rect);

    Event<float>& onValueChanged() { return _onValueChanged; }

    void onPointerDown(PointerEventData& event) override;
    void onInitializePotentialDrag(PointerEventData& event) override;
    void onDrag(PointerEventData& event) override;

private:
    void set(float value, bool notify);
    float clampValue(float value) const;
    void updateDrag(const PointerEventData& event);
    void updateRects();
    // Index into a glm::vec2: 0 for x, 1 for y.
    int axis() const { return _direction == Direction::LeftToRight || _direction == Direction::RightToLeft ? 0 : 1; }
    // True where the value grows towards lower coordinates.
    bool reversed() const { return _direction == Direction::RightToLeft || _direction == Direction::TopToBottom; }

    float _min = 0.f;
    float _max = 1.f;
    bool _wholeNumbers = false;
    Direction _direction = Direction::LeftToRight;
    // Change it through set, which clamps it and keeps the rectangles and listeners in step.
    float _value = 0.f;
    // Locked at each use, so a missing rectangle is skipped.
    Handle<RectTransform> _fill;
    Handle<RectTransform> _handle;
    Event<float> _onValueChanged;
};

}  // namespace engine::ui
