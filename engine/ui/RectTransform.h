#pragma once
// The rectangle of an interface element, placed against its parent's rectangle: anchors
// (fractions of the parent), a pivot (fraction of the own rectangle), the pivot's offset from
// the anchors and the size beyond the anchors' span. Units are canvas units, y up. A root
// canvas's rectangle is the screen divided by the canvas scale.
//
// The scene Transform's local scale scales the drawing and the hit area of this element and
// its children around the pivot; layout ignores it. Position elements through this class,
// not through the Transform's position.
//
// The setters return this rectangle, so a screen reads as it is built:
//   panel.rect().stretch().inset(24);
//   title.rect().top(96);   // a full-width band 96 units high along the top edge
#include <glm/glm.hpp>

#include "engine/render/Rect.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Rect.h"

namespace engine::ui {

class Canvas;

// Where an element lands: its rectangle (in its parent's frame) and the map from that rectangle
// to pixels with y up (p * scale + offset), which includes the element's own scale around its
// pivot. Its children are placed inside that rectangle with the same map.
struct Placement {
    Rect rect;
    glm::vec2 scale{1.f};
    glm::vec2 offset{0.f};

    glm::vec2 toScreen(glm::vec2 p) const { return p * scale + offset; }
    glm::vec2 fromScreen(glm::vec2 s) const;
    Rect pixelRect() const;
};

class RectTransform final : public Component {
public:
    enum class Edge { Left, Right, Top, Bottom };

    glm::vec2 anchorMin() const { return _anchorMin; }
    glm::vec2 anchorMax() const { return _anchorMax; }
    glm::vec2 pivot() const { return _pivot; }
    glm::vec2 anchoredPosition() const { return _anchoredPosition; }
    glm::vec2 sizeDelta() const { return _sizeDelta; }
    // Lower-left corner relative to the lower-left anchor, upper-right relative to the upper-right.
    glm::vec2 offsetMin() const { return _anchoredPosition - _sizeDelta * _pivot; }
    glm::vec2 offsetMax() const { return _anchoredPosition + _sizeDelta * (glm::vec2(1.f) - _pivot); }

    RectTransform& setAnchorMin(glm::vec2 v);
    RectTransform& setAnchorMax(glm::vec2 v);
    RectTransform& setAnchors(glm::vec2 min, glm::vec2 max);
    RectTransform& setPivot(glm::vec2 v);
    RectTransform& setAnchoredPosition(glm::vec2 v);
    RectTransform& setSizeDelta(glm::vec2 v);
    RectTransform& setOffsetMin(glm::vec2 v);
    RectTransform& setOffsetMax(glm::vec2 v);
    // Sets the size along one axis, keeping the anchors.
    RectTransform& setSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors to one parent edge at a distance, with a size along that axis.
    RectTransform& setInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // Builder shorthands.
    RectTransform& stretch();                                  // fill the parent, no offsets
    RectTransform& inset(float all);                           // offsets inward from the anchors
    RectTransform& inset(float left, float right, float top, float bottom);
    RectTransform& anchor(glm::vec2 point);                    // both anchors and the pivot at one point
    RectTransform& size(float width, float height);            // sizeDelta
    RectTransform& position(float x, float y);                 // anchoredPosition
    RectTransform& center(float width, float height);          // centred box of that size
    RectTransform& top(float height);                          // full-width band along the top edge
    RectTransform& bottom(float height);
    RectTransform& left(float width);                          // full-height band along the left edge
    RectTransform& right(float width);

    // The rectangle relative to the pivot, in canvas units, without scale.
    Rect rect() const;
    glm::vec2 rectSize() const { return rect().size(); }
    float width() const { return rect().width; }
    float height() const { return rect().height; }

    // Screen coordinates are window pixels, origin top-left, y down, as everywhere in the 2D
    // path (input events, draw lists). Canvas units stay y up.
    //
    // The rectangle on screen, with every scale on the way.
    RectF screenRect() const;
    // The pivot on screen; setting it moves the anchored position.
    glm::vec2 screenPosition() const;
    void setScreenPosition(glm::vec2 screenPoint);
    // A screen point in this rectangle's own units, relative to the pivot (y up).
    glm::vec2 screenToLocal(glm::vec2 screenPoint) const;
    bool containsScreenPoint(glm::vec2 screenPoint) const;
    // Placement in pixels with y up (origin lower left); the building block of the above.
    Placement placement() const;

    // The parent's rectangle, when the parent object has one.
    RectTransform* parentRect() const;
    // Places a child inside its parent's placement.
    static Placement placeChild(const Placement& parent, const RectTransform& child);
    // The placement of an object's children when the object itself has no rectangle or is a
    // root canvas.
    static Placement placementForChildrenOf(const GameObject* parent);

private:
    glm::vec2 parentSize() const;
    void changed();

    glm::vec2 _anchorMin{0.5f};
    glm::vec2 _anchorMax{0.5f};
    glm::vec2 _pivot{0.5f};
    glm::vec2 _anchoredPosition{0.f};
    glm::vec2 _sizeDelta{100.f};
};

// Computes a child rectangle in a parent rectangle of the same frame.
Rect placeInParent(const Rect& parent, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                   glm::vec2 anchoredPosition, glm::vec2 sizeDelta);

}  // namespace engine::ui
