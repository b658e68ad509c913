/*
 * Turns horizontal drags and an optional idle spin into one angle and passes it to the paper
 * doll's current instance, if there is one.
 */
#include "creature_screens/views/MorblePaperDollTouchRotate.h"

#include "creature_screens/views/MorblePaperDoll3DController.h"
#include "engine/time/Time.h"
#include "engine/ui/events/PointerEventData.h"

namespace Drevikon::Vozerud::UI {

void MorblePaperDollTouchRotate::onPointerDown(engine::ui::PointerEventData&) { _isDragging = true; }
void MorblePaperDollTouchRotate::onPointerUp(engine::ui::PointerEventData&) { _isDragging = false; }
void MorblePaperDollTouchRotate::onDrag(engine::ui::PointerEventData& event) { DragBy(event.delta.x); }

float MorblePaperDollTouchRotate::DragBy(float dx) {
    // With the default speed, 40 pixels to the right from 10 degrees give -10, which wraps to 350.
    // One wrap suffices for steps of up to 360 degrees, or 720 pixels at that speed.
    float angle = _currentAngle - dx * rotationSpeed;
    if (angle > 360.0f) angle -= 360.0f;
    if (angle < 0.0f) angle += 360.0f;
    _currentAngle = angle;
    Apply();
    return _currentAngle;
}

void MorblePaperDollTouchRotate::ResetAngle() {
    _currentAngle = 180.0f;
    Apply();
}

void MorblePaperDollTouchRotate::update() {
    if (_isDragging || autoRotateIdleSpeed <= 0.0f) return;
    _currentAngle += autoRotateIdleSpeed * engine::Time::deltaTime();
    // The speed is positive here, so only the upper end needs a wrap.
    if (_currentAngle > 360.0f) _currentAngle -= 360.0f;
    Apply();
}

void MorblePaperDollTouchRotate::Apply() {
    if (auto* doll = MorblePaperDoll3DController::Instance()) doll->SetRotationY(_currentAngle);
}

}  // namespace Drevikon::Vozerud::UI
