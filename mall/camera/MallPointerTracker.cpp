/*
 * Input events are folded into one pending frame, which EndFrame hands out and resets. Press,
 * release and wheel describe a single frame, while the held flag, the primary position and the
 * touch list live on into the next. Mouse and touch share one primary pointer, with _mouseHeld and
 * _primaryTouch remembering who holds it. SetScreenSize has to come before the first event,
 * because the y flip uses the height.
 */
#include "mall/camera/MallPointerTracker.h"

#include <algorithm>

namespace Drevikon::Mall::CameraControl {

void MallPointerTracker::primaryDown(glm::vec2 at) {
    _frame.primaryPressed = true;
    _frame.primaryHeld = true;
    _frame.primaryPosition = at;
}

void MallPointerTracker::primaryMove(glm::vec2 at) {
    if (_frame.primaryHeld) _frame.primaryPosition = at;
}

void MallPointerTracker::primaryUp(glm::vec2 at) {
    _frame.primaryReleased = true;
    _frame.primaryHeld = false;
    _frame.primaryPosition = at;
}

void MallPointerTracker::Handle(const engine::InputEvent& event) {
    const glm::vec2 at = toScreen(event.x, event.y);
    const bool mouse = event.pointerId == engine::kMousePointerId;
    switch (event.type) {
    case engine::InputEventType::PointerDown:
        if (mouse) {
            if (event.button != engine::PointerButton::Left) return;
            _mouseHeld = true;
            primaryDown(at);
        } else {
            // Both points start at the landing spot, so a new finger reports no jump in its first
            // frame.
            _touches.push_back({event.pointerId, at, at});
            // Only a touch that is just landing can become primary; fingers already down are not
            // promoted when the primary one lifts.
            if (_primaryTouch < 0 && !_mouseHeld) {
                _primaryTouch = event.pointerId;
                primaryDown(at);
            }
        }
        break;
    case engine::InputEventType::PointerMove:
        if (mouse) {
            if (_mouseHeld) primaryMove(at);
        } else {
            for (auto& t : _touches)
                if (t.id == event.pointerId) t.position = at;
            if (event.pointerId == _primaryTouch) primaryMove(at);
        }
        break;
    case engine::InputEventType::PointerUp:
        if (mouse) {
            if (event.button != engine::PointerButton::Left || !_mouseHeld) return;
            _mouseHeld = false;
            primaryUp(at);
        } else {
            // A finger lifted before EndFrame is missing from that frame's touches; the primary
            // one still shows through primaryReleased.
            std::erase_if(_touches, [&](const Contact& t) { return t.id == event.pointerId; });
            if (event.pointerId == _primaryTouch) {
                _primaryTouch = -1;
                primaryUp(at);
            }
        }
        break;
    case engine::InputEventType::Wheel:
        // Notches add up within a frame: wheelY 1 followed by 2 reads 0.3.
        _frame.wheel += event.wheelY * WheelPerNotch;
        _frame.wheelPosition = at;
        break;
    default:
        break;
    }
}

MallPointerFrame MallPointerTracker::EndFrame() {
    MallPointerFrame out = _frame;
    out.screenWidth = _screenWidth;
    out.screenHeight = _screenHeight;
    out.touches.clear();
    for (auto& t : _touches) {
        // The second value is the movement since the last EndFrame, however many moves came
        // between: x going 10, 12, 17 gives 7.
        out.touches.push_back({t.position, t.position - t.startOfFrame});
        t.startOfFrame = t.position;
    }
    _frame = {};
    _frame.primaryHeld = out.primaryHeld;
    _frame.primaryPosition = out.primaryPosition;
    return out;
}

}  // namespace Drevikon::Mall::CameraControl
