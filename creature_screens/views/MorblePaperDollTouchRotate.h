#pragma once
// Turns the paper doll when the player drags across its picture: a pointer moving right lowers
// the angle by rotationSpeed degrees per pixel; the angle stays in 0 to 360. With an idle speed
// set, the figure turns by itself while nobody drags.
#include "engine/scene/Component.h"
#include "engine/ui/events/EventHandlers.h"

namespace Drevikon::Vozerud::UI {

class MorblePaperDollTouchRotate final : public engine::Component,
                                         public engine::ui::IPointerDownHandler,
                                         public engine::ui::IDragHandler,
                                         public engine::ui::IPointerUpHandler {
public:
    float rotationSpeed = 0.5f;
    float autoRotateIdleSpeed = 0.0f;

    void onPointerDown(engine::ui::PointerEventData& event) override;
    void onDrag(engine::ui::PointerEventData& event) override;
    void onPointerUp(engine::ui::PointerEventData& event) override;
    void ResetAngle();
    // The drag step alone (tests): the new angle after a horizontal move of `dx` pixels.
    float DragBy(float dx);
    float CurrentAngle() const { return _currentAngle; }

protected:
    void update() override;

private:
    void Apply();
    float _currentAngle = 180.0f;
    bool _isDragging = false;
};

}  // namespace Drevikon::Vozerud::UI
