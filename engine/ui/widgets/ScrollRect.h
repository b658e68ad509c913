#pragma once
// Scrolls a content rectangle inside a viewport (give the viewport a Mask to clip): drag it
// with the pointer, with inertia after release and an elastic pull back past the ends, or
// turn the wheel. Positions are the content's anchored position; normalized positions run
// 0..1 (0 = left / bottom, 1 = right / top).
#include <glm/glm.hpp>

#include "engine/scene/Handle.h"
#include "engine/ui/Event.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/events/EventHandlers.h"

namespace engine::ui {

class ScrollRect : public UIBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    RectTransform* content() const { return _content.lock(); }
    ScrollRect& setContent(RectTransform* content);
    // The visible area; this object's rectangle when none is set.
    RectTransform& viewport() const;
    ScrollRect& setViewport(RectTransform* viewport);

    bool horizontal() const { return _horizontal; }
    bool vertical() const { return _vertical; }
    ScrollRect& setDirections(bool horizontal, bool vertical);
    MovementType movementType() const { return _movement; }
    ScrollRect& setMovementType(MovementType type);
    float elasticity() const { return _elasticity; }
    ScrollRect& setElasticity(float seconds);
    bool inertia() const { return _inertia; }
    ScrollRect& setInertia(bool value);
    // Share of the velocity left after one second.
    float decelerationRate() const { return _decelerationRate; }
    ScrollRect& setDecelerationRate(float rate);
    // Canvas units per wheel step.
    float scrollSensitivity() const { return _scrollSensitivity; }
    ScrollRect& setScrollSensitivity(float units);

    glm::vec2 velocity() const { return _velocity; }
    void stopMovement() { _velocity = glm::vec2(0.f); }
    bool isDragging() const { return _dragging; }

    glm::vec2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    float horizontalNormalizedPosition() const;
    float verticalNormalizedPosition() const;
    void setNormalizedPosition(glm::vec2 value);
    void setHorizontalNormalizedPosition(float value);
    void setVerticalNormalizedPosition(float value);

    // Called with the normalized position whenever the content moves.
    Event<glm::vec2>& onValueChanged() { return _onValueChanged; }

    void onInitializePotentialDrag(PointerEventData& event) override;
    void onBeginDrag(PointerEventData& event) override;
    void onDrag(PointerEventData& event) override;
    void onEndDrag(PointerEventData& event) override;
    void onScroll(PointerEventData& event) override;

protected:
    // Inertia and the elastic pull back run on unscaled frame time.
    void lateUpdate() override;

private:
    struct Bounds {
        glm::vec2 min{0.f}, max{0.f};
        glm::vec2 size() const { return max - min; }
    };
    // View and content bounds in the content parent's units.
    void updateBounds(Bounds& view, Bounds& content) const;
    glm::vec2 calculateOffset(const Bounds& view, const Bounds& content, glm::vec2 delta) const;
    // A screen point in the content parent's units.
    glm::vec2 toContentParent(glm::vec2 screenPoint) const;
    void setContentAnchoredPosition(glm::vec2 position);
    float normalizedPosition(int axis) const;
    void setNormalizedPosition(float value, int axis);

    Handle<RectTransform> _content;
    Handle<RectTransform> _viewport;
    bool _horizontal = false;
    bool _vertical = true;
    MovementType _movement = MovementType::Elastic;
    float _elasticity = 0.1f;
    bool _inertia = true;
    float _decelerationRate = 0.135f;
    float _scrollSensitivity = 40.f;

    // Not saved: drag and motion state.
    glm::vec2 _velocity{0.f};
    bool _dragging = false;
    glm::vec2 _pointerStart{0.f};
    glm::vec2 _contentStart{0.f};
    glm::vec2 _prevPosition{0.f};
    Event<glm::vec2> _onValueChanged;
};

}  // namespace engine::ui
