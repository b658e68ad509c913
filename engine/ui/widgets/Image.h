#pragma once
// A coloured rectangle, or a sprite: stretched, nine-sliced (borders keep their size), or
// filled part way (a progress bar, a radial timer). Without a sprite it draws the colour.
#include <optional>

#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/layout/ILayoutElement.h"

namespace engine::ui {

class Image : public Graphic, public ILayoutElement {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    // Fill origins per method, as integers:
    //   Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    //   Radial90: 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right.
    //   Radial180: 0 bottom, 1 left, 2 top, 3 right. Radial360: 0 bottom, 1 right, 2 top, 3 left.
    struct FillOrigin {
        static constexpr int Left = 0, Right = 1;
        static constexpr int Bottom = 0, Top = 1;
        static constexpr int BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3;
        static constexpr int Radial180Bottom = 0, Radial180Left = 1, Radial180Top = 2, Radial180Right = 3;
        static constexpr int Radial360Bottom = 0, Radial360Right = 1, Radial360Top = 2, Radial360Left = 3;
    };

    Image() = default;
    explicit Image(const Color& color) : Graphic(color) {}
    explicit Image(Sprite sprite, const Color& color = Color::white());

    const std::optional<Sprite>& sprite() const { return _sprite; }
    Image& setSprite(std::optional<Sprite> sprite);
    Type type() const { return _type; }
    Image& setType(Type type);
    bool preserveAspect() const { return _preserveAspect; }
    Image& setPreserveAspect(bool value);
    // Canvas units per sprite pixel for the slice borders.
    float pixelsPerUnitMultiplier() const { return _pixelsPerUnitMultiplier; }
    Image& setPixelsPerUnitMultiplier(float value);
    bool fillCenter() const { return _fillCenter; }
    Image& setFillCenter(bool value);

    FillMethod fillMethod() const { return _fillMethod; }
    Image& setFillMethod(FillMethod method);
    float fillAmount() const { return _fillAmount; }
    // Clamped to 0..1.
    Image& setFillAmount(float amount);
    int fillOrigin() const { return _fillOrigin; }
    Image& setFillOrigin(int origin);
    bool fillClockwise() const { return _fillClockwise; }
    Image& setFillClockwise(bool value);

    // Sizes the rectangle to the sprite's pixel size.
    void setNativeSize();

    float preferredWidth() const override;
    float preferredHeight() const override;

    void populate(DrawContext& context) override;

private:
    void drawSimple(DrawContext& ctx, const Rect& r);
    void drawSliced(DrawContext& ctx, const Rect& r);
    void drawFilled(DrawContext& ctx, const Rect& r);
    void drawRadial(DrawContext& ctx, const Rect& r, const RectF& uv);
    std::shared_ptr<Texture> texture() const;
    RectF uv() const;

    std::optional<Sprite> _sprite;
    Type _type = Type::Simple;
    bool _preserveAspect = false;
    float _pixelsPerUnitMultiplier = 1.f;
    bool _fillCenter = true;
    FillMethod _fillMethod = FillMethod::Radial360;
    float _fillAmount = 1.f;
    int _fillOrigin = 0;
    bool _fillClockwise = true;
};

}  // namespace engine::ui
