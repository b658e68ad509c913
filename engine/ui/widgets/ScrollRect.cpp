/*
 * Moves a content rectangle by drags, by wheel steps and by a per-frame update that applies
 * velocity and closes gaps at the ends. These three measure view and content in the units of the
 * content's parent, ask calculateOffset for the correction a move needs, and write through
 * setContentAnchoredPosition. A drag records its start and works out each position afresh from it,
 * while lateUpdate samples the velocity that carries on after release. The normalized setters take
 * their own path: they write the position directly and stop motion on their axis.
 */
#include "engine/ui/widgets/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/events/PointerEventData.h"

namespace engine::ui {
namespace {

// Turns a distance past the end into a smaller one that approaches the view size as the pull
// grows: 100 units in a 200-unit view give about 43. The sign is kept.
float rubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0.f) return 0.f;
    return (1.f - 1.f / (std::abs(overStretching) * 0.55f / viewSize + 1.f)) * viewSize *
           (overStretching < 0.f ? -1.f : 1.f);
}

// A critically damped spring toward target (velocity in and out).
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    if (dt <= 0.f) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.f / smoothTime;
    float x = omega * dt;
    // Approximates exp(-x). It stays between 0 and 1 for positive x, so a long frame cannot make
    // the spring grow.
    float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float output = target + (change + temp) * e;
    // A step that passes the target lands on it with no speed left, so the spring does not swing
    // across.
    if ((target - current > 0.f) == (output > target)) {
        output = target;
        velocity = 0.f;
    }
    return output;
}

}  // namespace

ScrollRect& ScrollRect::setContent(RectTransform* content) {
    _content = content ? content->handleAs<RectTransform>() : Handle<RectTransform>();
    return *this;
}

// Also falls back to this object's rectangle when a viewport was set but its handle no longer
// locks.
RectTransform& ScrollRect::viewport() const {
    if (RectTransform* v = _viewport.lock()) return *v;
    return rect();
}

ScrollRect& ScrollRect::setViewport(RectTransform* viewport) {
    _viewport = viewport ? viewport->handleAs<RectTransform>() : Handle<RectTransform>();
    return *this;
}

ScrollRect& ScrollRect::setDirections(bool horizontal, bool vertical) {
    _horizontal = horizontal;
    _vertical = vertical;
    return *this;
}
ScrollRect& ScrollRect::setMovementType(MovementType type) {
    _movement = type;
    return *this;
}
ScrollRect& ScrollRect::setElasticity(float seconds) {
    _elasticity = std::max(0.f, seconds);
    return *this;
}
ScrollRect& ScrollRect::setInertia(bool value) {
    _inertia = value;
    return *this;
}
ScrollRect& ScrollRect::setDecelerationRate(float rate) {
    _decelerationRate = std::clamp(rate, 0.f, 1.f);
    return *this;
}
ScrollRect& ScrollRect::setScrollSensitivity(float units) {
    _scrollSensitivity = units;
    return *this;
}

// Pointer positions need flipY before fromScreen; the pixel rectangles in updateBounds go in
// without it.
glm::vec2 ScrollRect::toContentParent(glm::vec2 screenPoint) const {
    RectTransform* c = content();
    Placement parent = RectTransform::placementForChildrenOf(c ? c->gameObject().parent() : nullptr);
    return parent.fromScreen(UISystem::flipY(screenPoint));
}

// Without content both bounds keep what the caller passed in, which is zeros for a fresh Bounds.
void ScrollRect::updateBounds(Bounds& view, Bounds& contentBounds) const {
    UISystem::ensureLayout();
    RectTransform* c = content();
    if (!c) return;
    Placement parent = RectTransform::placementForChildrenOf(c->gameObject().parent());
    Rect vp = viewport().placement().pixelRect();
    view.min = parent.fromScreen(vp.min());
    view.max = parent.fromScreen(vp.max());
    Rect cp = c->placement().pixelRect();
    contentBounds.min = parent.fromScreen(cp.min());
    contentBounds.max = parent.fromScreen(cp.max());
    // Content smaller than the view behaves as if it filled the view, around its pivot.
    glm::vec2 size = contentBounds.size();
    glm::vec2 center = (contentBounds.min + contentBounds.max) * 0.5f;
    glm::vec2 excess = view.size() - size;
    glm::vec2 pivot = c->pivot();
    for (int a = 0; a < 2; ++a)
        if (excess[a] > 0.f) {
            // With pivot 0, content at 0..60 in a 0..100 view has an excess of 40: the centre
            // moves from 30 to 50 and the bounds become 0..100, so the start edge stays put. Pivot
            // 0.5 grows both sides alike.
            center[a] -= excess[a] * (pivot[a] - 0.5f);
            size[a] = view.size()[a];
        }
    contentBounds.min = center - size * 0.5f;
    contentBounds.max = center + size * 0.5f;
}

// Returns what to add after a move by delta so that no gap opens between a content edge and the
// view edge. For view 0..100 and content 0..300, a delta of 20 gives -20. Bounds from updateBounds
// are at least as large as the view, so a gap shows on one side at most. An axis that is switched
// off yields 0.
glm::vec2 ScrollRect::calculateOffset(const Bounds& view, const Bounds& cb, glm::vec2 delta) const {
    glm::vec2 offset(0.f);
    if (_movement == MovementType::Unrestricted) return offset;
    glm::vec2 min = cb.min, max = cb.max;
    if (_horizontal) {
        min.x += delta.x;
        max.x += delta.x;
        if (min.x > view.min.x)
            offset.x = view.min.x - min.x;
        else if (max.x < view.max.x)
            offset.x = view.max.x - max.x;
    }
    if (_vertical) {
        min.y += delta.y;
        max.y += delta.y;
        if (max.y < view.max.y)
            offset.y = view.max.y - max.y;
        else if (min.y > view.min.y)
            offset.y = view.min.y - min.y;
    }
    return offset;
}

void ScrollRect::setContentAnchoredPosition(glm::vec2 position) {
    RectTransform* c = content();
    if (!c) return;
    glm::vec2 current = c->anchoredPosition();
    if (!_horizontal) position.x = current.x;
    if (!_vertical) position.y = current.y;
    // Returning here keeps listeners from being called when nothing moved, for instance when the
    // only change was on a locked axis.
    if (position == current) return;
    c->setAnchoredPosition(position);
    _onValueChanged.invoke(normalizedPosition());
}

void ScrollRect::onInitializePotentialDrag(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    // A press alone stops gliding content, before any drag begins.
    _velocity = glm::vec2(0.f);
}

void ScrollRect::onBeginDrag(PointerEventData& e) {
    if (e.button != PointerButton::Left || !isActiveAndEnabled() || !content()) return;
    // From the press point, so the content stays under the finger past the drag threshold.
    _pointerStart = toContentParent(e.pressPosition);
    _contentStart = content()->anchoredPosition();
    _dragging = true;
}

void ScrollRect::onDrag(PointerEventData& e) {
    if (!_dragging || e.button != PointerButton::Left || !isActiveAndEnabled() || !content()) return;
    Bounds view, cb;
    updateBounds(view, cb);
    // Computed from the drag's start rather than added to the last position, so corrections at the
    // ends do not pile up.
    glm::vec2 position = _contentStart + (toContentParent(e.position) - _pointerStart);
    // The bounds were measured with the content where it stands now, so the delta runs from there
    // and not from the drag's start.
    glm::vec2 offset = calculateOffset(view, cb, position - content()->anchoredPosition());
    position += offset;
    // The offset has already put the content back on its edge; taking off the damped share lets it
    // out again, so a pull of 100 units too far shows as about 43 in a 200-unit view.
    if (_movement == MovementType::Elastic) {
        if (offset.x != 0.f) position.x -= rubberDelta(offset.x, view.size().x);
        if (offset.y != 0.f) position.y -= rubberDelta(offset.y, view.size().y);
    }
    setContentAnchoredPosition(position);
}

void ScrollRect::onEndDrag(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    // The velocity is kept, and lateUpdate goes on from it once the flag is down.
    _dragging = false;
}

void ScrollRect::onScroll(PointerEventData& e) {
    if (!isActiveAndEnabled() || !content()) return;
    Bounds view, cb;
    updateBounds(view, cb);
    glm::vec2 steps = e.scrollDelta;
    // Up (positive y) shows what lies above, or to the left of a sideways list.
    glm::vec2 delta(-steps.x, -steps.y);
    // In a one-way list, a wheel turned mostly along the other axis still scrolls it. For a
    // sideways list, one step up at a sensitivity of 40 moves the content 40 units right.
    if (_vertical && !_horizontal && std::abs(steps.x) > std::abs(steps.y)) delta = {0.f, steps.x};
    if (_horizontal && !_vertical && std::abs(steps.y) > std::abs(steps.x)) delta = {steps.y, 0.f};
    glm::vec2 position = content()->anchoredPosition() + delta * _scrollSensitivity;
    // Wheel moves get no rubber band: Elastic stops at the ends just as Clamped does.
    if (_movement != MovementType::Unrestricted)
        position += calculateOffset(view, cb, position - content()->anchoredPosition());
    _velocity = glm::vec2(0.f);
    setContentAnchoredPosition(position);
}

void ScrollRect::lateUpdate() {
    RectTransform* c = content();
    if (!c) return;
    float dt = Time::unscaledDeltaTime();
    Bounds view, cb;
    updateBounds(view, cb);
    glm::vec2 offset = calculateOffset(view, cb, glm::vec2(0.f));
    if (!_dragging && (offset != glm::vec2(0.f) || _velocity != glm::vec2(0.f)) && dt > 0.f) {
        glm::vec2 position = c->anchoredPosition();
        for (int a = 0; a < 2; ++a) {
            if (_movement == MovementType::Elastic && offset[a] != 0.f) {
                float speed = _velocity[a];
                // Adding the offset gives the position at which the content edge meets the view
                // edge, which is the spring's target.
                position[a] = smoothDamp(position[a], position[a] + offset[a], speed, _elasticity, dt);
                if (std::abs(speed) < 1.f) speed = 0.f;
                _velocity[a] = speed;
            } else if (_inertia) {
                // Raising the rate to dt makes the decay independent of frame rate: at 0.135, a
                // speed of 1000 falls to 135 after one second. Below 1 unit per second it is cut
                // to zero, or it would creep on.
                _velocity[a] *= std::pow(_decelerationRate, dt);
                if (std::abs(_velocity[a]) < 1.f) _velocity[a] = 0.f;
                position[a] += _velocity[a] * dt;
            } else {
                _velocity[a] = 0.f;
            }
        }
        if (_movement == MovementType::Clamped) {
            Bounds v2, c2;
            updateBounds(v2, c2);
            position += calculateOffset(v2, c2, position - c->anchoredPosition());
        }
        setContentAnchoredPosition(position);
    }
    if (_dragging && _inertia && dt > 0.f) {
        glm::vec2 newVelocity = (c->anchoredPosition() - _prevPosition) / dt;
        // Blends in each frame's speed so that one jerky frame does not decide the release: at a
        // dt of 0.02 the new sample weighs 0.2.
        _velocity = glm::mix(_velocity, newVelocity, std::min(1.f, dt * 10.f));
    }
    _prevPosition = c->anchoredPosition();
}

float ScrollRect::normalizedPosition(int axis) const {
    Bounds view, cb;
    updateBounds(view, cb);
    float hidden = cb.size()[axis] - view.size()[axis];
    // With nothing hidden there is no range to divide by, so the answer is just one end or the
    // other.
    if (hidden <= 0.f) return view.min[axis] > cb.min[axis] ? 1.f : 0.f;
    return (view.min[axis] - cb.min[axis]) / hidden;
}

float ScrollRect::horizontalNormalizedPosition() const { return normalizedPosition(0); }
float ScrollRect::verticalNormalizedPosition() const { return normalizedPosition(1); }

void ScrollRect::setNormalizedPosition(float value, int axis) {
    RectTransform* c = content();
    if (!c) return;
    Bounds view, cb;
    updateBounds(view, cb);
    float hidden = cb.size()[axis] - view.size()[axis];
    // With a view from 0 to 100, content 300 long and a value of 0.25, 200 units are hidden and
    // the content must start at -50. The value is not clamped, so one outside 0..1 places the
    // content past its end.
    float minPosition = view.min[axis] - value * hidden;
    glm::vec2 position = c->anchoredPosition();
    float target = position[axis] + minPosition - cb.min[axis];
    if (std::abs(target - position[axis]) > 0.01f) {
        position[axis] = target;
        c->setAnchoredPosition(position);
        _velocity[axis] = 0.f;
        _onValueChanged.invoke(normalizedPosition());
    }
}

// Each axis is applied on its own, so listeners can be called twice, the first time with only x
// moved.
void ScrollRect::setNormalizedPosition(glm::vec2 value) {
    setNormalizedPosition(value.x, 0);
    setNormalizedPosition(value.y, 1);
}
void ScrollRect::setHorizontalNormalizedPosition(float value) { setNormalizedPosition(value, 0); }
void ScrollRect::setVerticalNormalizedPosition(float value) { setNormalizedPosition(value, 1); }

}  // namespace engine::ui
