#pragma once
// Base of everything a canvas draws (images, labels, particles): a colour, whether the
// pointer can hit it, and the geometry it adds to the draw list. The colour is multiplied by
// a tint (a control's pressed or disabled look) and by the alpha of the canvas groups above.
#include "engine/render/DrawList.h"
#include "engine/ui/Color.h"
#include "engine/ui/UIBehaviour.h"

namespace engine::ui {

// What a graphic needs to draw itself: where its rectangle is and the list to fill.
class DrawContext {
public:
    DrawContext(DrawList& list, const Placement& placement, float alpha, float screenHeight)
        : _list(list), _placement(placement), _alpha(alpha), _screenHeight(screenHeight) {}

    DrawList& list() { return _list; }
    const Placement& placement() const { return _placement; }
    // The element's rectangle in its canvas units.
    const Rect& rect() const { return _placement.rect; }
    float alpha() const { return _alpha; }
    // Pixels per canvas unit on each axis.
    glm::vec2 pixelScale() const { return glm::abs(_placement.scale); }

    // A point of the element's units in draw-list pixels (top-left origin).
    glm::vec2 toPixels(glm::vec2 p) const;
    RectF toPixels(const Rect& r) const;
    // Colour with the group alpha applied, as bytes.
    Rgba8 finalColor(const Color& c) const;
    // A quad over r (canvas units), uv in texture coordinates, v down.
    void addQuad(const Rect& r, const RectF& uv, const Color& c, const std::shared_ptr<Texture>& texture);
    void addRect(const Rect& r, const Color& c) { addQuad(r, {0, 0, 1, 1}, c, nullptr); }

private:
    DrawList& _list;
    const Placement& _placement;
    float _alpha;
    float _screenHeight;
};

class Graphic : public UIBehaviour {
public:
    const Color& color() const { return _color; }
    Graphic& setColor(const Color& color);
    bool raycastTarget() const { return _raycastTarget; }
    Graphic& setRaycastTarget(bool value);

    // Set by controls for their pressed, highlighted and disabled looks.
    const Color& tint() const { return _tint; }
    void setTint(const Color& tint) { _tint = tint; }
    Color drawColor() const { return _color * _tint; }

    virtual void populate(DrawContext& context) = 0;
    // Whether a point (pixels, y up) hits this graphic placed at placement.
    virtual bool raycast(glm::vec2 pixelPoint, const Placement& placement) const;

protected:
    Graphic() = default;
    explicit Graphic(const Color& color) : _color(color) {}

    Color _color = Color::white();
    Color _tint = Color::white();
    bool _raycastTarget = true;
};

}  // namespace engine::ui
