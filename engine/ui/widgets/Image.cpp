/*
 * Draws a sprite or a plain rectangle in one of three ways: stretched, cut into nine slices that
 * keep their borders, or partly filled along an axis or around a point. The setters store values
 * already brought into range, and populate() rejects empty rectangles before it picks the drawing
 * method, so the geometry code can divide by the sizes and index its tables by origin. Rectangles
 * have y going up while texture v goes down, so the uv helpers flip the vertical axis.
 */
#include "engine/ui/widgets/Image.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/layout/LayoutRebuilder.h"

namespace engine::ui {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// uv of a sub-rectangle s of r, where r shows the whole uv rect (v runs down).
RectF subUv(const Rect& r, const Rect& s, const RectF& uv) {
    // For a rectangle 100 high and the whole texture, the bottom quarter (y 0 to 25) gets v from
    // 0.75 to 1.
    float u0 = uv.x + (s.x - r.x) / r.width * uv.width;
    float u1 = uv.x + (s.xMax() - r.x) / r.width * uv.width;
    float v0 = uv.y + (r.yMax() - s.yMax()) / r.height * uv.height;
    float v1 = uv.y + (r.yMax() - s.y) / r.height * uv.height;
    return {u0, v0, u1 - u0, v1 - v0};
}

glm::vec2 uvAt(const Rect& r, glm::vec2 p, const RectF& uv) {
    return {uv.x + (p.x - r.x) / r.width * uv.width, uv.y + (r.yMax() - p.y) / r.height * uv.height};
}

// Where a ray from c (inside or on r) at angle a leaves r.
glm::vec2 rayExit(const Rect& r, glm::vec2 c, float a) {
    glm::vec2 d(std::cos(a), std::sin(a));
    // The nearest side the ray heads for decides the exit. From the centre of a 100 by 50
    // rectangle at angle 0, the right side is 50 away. Directions almost parallel to a side skip
    // it, to avoid dividing by nearly zero.
    float t = 1e30f;
    if (d.x > 1e-6f) t = std::min(t, (r.xMax() - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, (r.xMin() - c.x) / d.x);
    if (d.y > 1e-6f) t = std::min(t, (r.yMax() - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, (r.yMin() - c.y) / d.y);
    if (t > 1e29f) t = 0.f;
    return c + d * std::max(0.f, t);
}

// Brings an angle into one positive turn: fmod keeps the sign, so -90 degrees needs a full turn
// added to become 270.
float wrapAngle(float a) {
    a = std::fmod(a, 2.f * kPi);
    return a < 0.f ? a + 2.f * kPi : a;
}

}  // namespace

Image::Image(Sprite sprite, const Color& color) : Graphic(color), _sprite(std::move(sprite)) {}

Image& Image::setSprite(std::optional<Sprite> sprite) {
    _sprite = std::move(sprite);
    // The preferred size comes from the sprite, so a new one can change the layout.
    LayoutRebuilder::markDirty();
    return *this;
}
Image& Image::setType(Type type) {
    _type = type;
    return *this;
}
Image& Image::setPreserveAspect(bool value) {
    _preserveAspect = value;
    return *this;
}
Image& Image::setPixelsPerUnitMultiplier(float value) {
    // Other values are ignored, as drawSliced() divides by this.
    if (value > 0.f) _pixelsPerUnitMultiplier = value;
    return *this;
}
Image& Image::setFillCenter(bool value) {
    _fillCenter = value;
    return *this;
}
Image& Image::setFillMethod(FillMethod method) {
    _fillMethod = method;
    return *this;
}
Image& Image::setFillAmount(float amount) {
    // NaN would slip through the clamp and spoil the geometry, so it counts as empty.
    _fillAmount = std::isnan(amount) ? 0.f : std::clamp(amount, 0.f, 1.f);
    return *this;
}
Image& Image::setFillOrigin(int origin) {
    // The origin indexes the four-entry tables in drawRadial().
    _fillOrigin = std::clamp(origin, 0, 3);
    return *this;
}
Image& Image::setFillClockwise(bool value) {
    _fillClockwise = value;
    return *this;
}

void Image::setNativeSize() {
    if (!_sprite || !_sprite->valid()) return;
    rect().setSizeDelta({static_cast<float>(_sprite->rect.width), static_cast<float>(_sprite->rect.height)});
}

// A sliced image asks for no size of its own, as it is meant to stretch; the other types ask for
// the sprite's pixel size.
float Image::preferredWidth() const {
    return _sprite && _sprite->valid() && _type != Type::Sliced ? static_cast<float>(_sprite->rect.width) : 0.f;
}
float Image::preferredHeight() const {
    return _sprite && _sprite->valid() && _type != Type::Sliced ? static_cast<float>(_sprite->rect.height) : 0.f;
}

std::shared_ptr<Texture> Image::texture() const { return _sprite && _sprite->valid() ? _sprite->texture : nullptr; }
RectF Image::uv() const { return _sprite && _sprite->valid() ? _sprite->uv() : RectF{0, 0, 1, 1}; }

void Image::populate(DrawContext& ctx) {
    Rect r = ctx.rect();
    // The uv helpers and the aspect test divide by these sizes.
    if (r.width <= 0.f || r.height <= 0.f) return;
    switch (_type) {
        case Type::Simple: drawSimple(ctx, r); break;
        case Type::Sliced: drawSliced(ctx, r); break;
        case Type::Filled: drawFilled(ctx, r); break;
    }
}

void Image::drawSimple(DrawContext& ctx, const Rect& r) {
    Rect box = r;
    if (_preserveAspect && _sprite && _sprite->valid()) {
        float aspect = static_cast<float>(_sprite->rect.width) / static_cast<float>(_sprite->rect.height);
        glm::vec2 pivot = rect().pivot();
        // A 200 by 100 sprite (aspect 2) in a 300 by 100 rectangle is drawn 200 wide; the spare
        // 100 is split by the pivot, so 0.5 puts 50 on the left.
        if (r.width / r.height > aspect) {
            float w = r.height * aspect;
            box.x = r.x + (r.width - w) * pivot.x;
            box.width = w;
        } else {
            float h = r.width / aspect;
            box.y = r.y + (r.height - h) * pivot.y;
            box.height = h;
        }
    }
    ctx.addQuad(box, uv(), drawColor(), texture());
}

void Image::drawSliced(DrawContext& ctx, const Rect& r) {
    if (!_sprite || !_sprite->valid() || !_sprite->border.any()) {
        drawSimple(ctx, r);
        return;
    }
    const Sprite& s = *_sprite;
    // A multiplier of 2 draws a 20 pixel border 10 units wide. The uv cuts below use the unscaled
    // border, so the whole border art is still shown.
    float k = 1.f / _pixelsPerUnitMultiplier;
    float l = s.border.left * k, rt = s.border.right * k, t = s.border.top * k, b = s.border.bottom * k;
    // Borders wider than the rectangle shrink together.
    if (l + rt > r.width && l + rt > 0.f) {
        // Borders of 30 and 10 in a width of 20 become 15 and 5. The middle column is then left
        // without width and is skipped below.
        float f = r.width / (l + rt);
        l *= f;
        rt *= f;
    }
    if (t + b > r.height && t + b > 0.f) {
        float f = r.height / (t + b);
        t *= f;
        b *= f;
    }
    float xs[4] = {r.x, r.x + l, r.xMax() - rt, r.xMax()};
    float ys[4] = {r.yMax(), r.yMax() - t, r.y + b, r.y};  // top to bottom
    RectF full = s.uv();
    float tw = static_cast<float>(s.texture->width()), th = static_cast<float>(s.texture->height());
    float us[4] = {full.x, full.x + s.border.left / tw, full.right() - s.border.right / tw, full.right()};
    float vs[4] = {full.y, full.y + s.border.top / th, full.bottom() - s.border.bottom / th, full.bottom()};
    Color c = drawColor();
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            if (row == 1 && col == 1 && !_fillCenter) continue;
            // Rows run from the top down, so the lower y of a cell is the next entry.
            Rect cell = Rect::fromMinMax({xs[col], ys[row + 1]}, {xs[col + 1], ys[row]});
            if (cell.width <= 0.f || cell.height <= 0.f) continue;
            RectF cuv{us[col], vs[row], us[col + 1] - us[col], vs[row + 1] - vs[row]};
            ctx.addQuad(cell, cuv, c, s.texture);
        }
}

void Image::drawFilled(DrawContext& ctx, const Rect& r) {
    if (_fillAmount <= 0.f) return;
    RectF fullUv = uv();
    if (_fillMethod == FillMethod::Horizontal || _fillMethod == FillMethod::Vertical) {
        Rect s = r;
        if (_fillMethod == FillMethod::Horizontal) {
            // The texture is cropped with the rectangle, not squeezed: a quarter of a 200 wide
            // image is a strip 50 wide showing a quarter of the art.
            s.width = r.width * _fillAmount;
            if (_fillOrigin == FillOrigin::Right) s.x = r.xMax() - s.width;
        } else {
            s.height = r.height * _fillAmount;
            if (_fillOrigin == FillOrigin::Top) s.y = r.yMax() - s.height;
        }
        ctx.addQuad(s, subUv(r, s, fullUv), drawColor(), texture());
        return;
    }
    // A complete radial fill is just the rectangle, so no fan is needed.
    if (_fillAmount >= 1.f) {
        ctx.addQuad(r, fullUv, drawColor(), texture());
        return;
    }
    drawRadial(ctx, r, fullUv);
}

void Image::drawRadial(DrawContext& ctx, const Rect& r, const RectF& fullUv) {
    // The filled part is a fan from a centre point, swept from a start angle.
    glm::vec2 c;
    float lo = 0.f, sweepTotal = 2.f * kPi;
    float start;
    if (_fillMethod == FillMethod::Radial90) {
        // Corners in the order bottom left, top left, top right, bottom right. The table below
        // holds the lowest angle of the quarter turn that lies inside the rectangle from each
        // corner.
        static const glm::vec2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        static const float lows[4] = {0.f, -0.5f * kPi, kPi, 0.5f * kPi};
        c = r.min() + r.size() * corners[_fillOrigin];
        lo = lows[_fillOrigin];
        sweepTotal = 0.5f * kPi;
        // A clockwise fill starts at the high end of the range and sweeps back: from the bottom
        // left corner it begins pointing up and closes toward the right.
        start = _fillClockwise ? lo + sweepTotal : lo;
    } else if (_fillMethod == FillMethod::Radial180) {
        // Middles of the bottom, left, top and right sides, each with half a turn facing inward.
        static const glm::vec2 edges[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
        static const float lows[4] = {0.f, -0.5f * kPi, kPi, 0.5f * kPi};
        c = r.min() + r.size() * edges[_fillOrigin];
        lo = lows[_fillOrigin];
        sweepTotal = kPi;
        start = _fillClockwise ? lo + sweepTotal : lo;
    } else {
        // A full turn starts pointing down, right, up or left for origins 0 to 3.
        static const float starts[4] = {-0.5f * kPi, 0.f, 0.5f * kPi, kPi};
        c = r.center();
        start = starts[_fillOrigin];
    }
    float dir = _fillClockwise ? -1.f : 1.f;
    float sweep = sweepTotal * _fillAmount;
    // A slowly filling ring (a charge clock) moves a hundredth of a pixel a frame: its edge
    // takes steps of at most a quarter pixel at the rect's far corner, so frames that would
    // look the same are the same and an unchanged screen need not be drawn again.
    float reach = 0.f;
    for (const glm::vec2& corner : {r.min(), glm::vec2{r.xMax(), r.y}, r.max(), glm::vec2{r.x, r.yMax()}})
        reach = std::max(reach, glm::length(ctx.toPixels(corner) - ctx.toPixels(c)));
    if (reach > 1.f) {
        // Steps in eighths' multiples, so a half or a quarter stays exactly that.
        const float steps = 8.f * std::ceil(sweepTotal * reach / (0.25f * 8.f));
        // With a reach of 100 pixels a full turn gets 8 * 315 = 2520 steps of about 0.249 pixels,
        // and half a fill lands exactly on step 1260.
        sweep = sweepTotal * (std::round(_fillAmount * steps) / steps);
    }

    std::vector<glm::vec2> boundary;
    boundary.push_back(rayExit(r, c, start));
    struct Corner {
        // Angle from the start, measured in the direction of the sweep.
        float rel;
        glm::vec2 p;
    };
    std::vector<Corner> inside;
    const glm::vec2 rc[4] = {r.min(), {r.xMax(), r.y}, r.max(), {r.x, r.yMax()}};
    for (const glm::vec2& p : rc) {
        glm::vec2 d = p - c;
        // For a quarter fill the centre is itself a corner, and no angle can be taken to it.
        if (glm::length(d) < 1e-4f) continue;
        // Clockwise from the top of a square, the top right corner is at (45 - 90) * -1 = 45
        // degrees.
        float rel = wrapAngle((std::atan2(d.y, d.x) - start) * dir);
        // Corners on the first or last ray are left out, since rayExit() already supplies those
        // points.
        if (rel > 1e-5f && rel < sweep - 1e-5f) inside.push_back({rel, p});
    }
    // The outline has to follow the sweep, or the triangles would fold over each other.
    std::sort(inside.begin(), inside.end(), [](const Corner& a, const Corner& b) { return a.rel < b.rel; });
    for (auto& k : inside) boundary.push_back(k.p);
    boundary.push_back(rayExit(r, c, start + dir * sweep));

    Rgba8 col = ctx.finalColor(drawColor());
    std::vector<DrawVertex> verts;
    std::vector<uint32_t> idx;
    // These vertices go straight to the draw list, so positions are converted to pixels here.
    auto vertex = [&](glm::vec2 p) {
        glm::vec2 px = ctx.toPixels(p);
        glm::vec2 t = uvAt(r, p, fullUv);
        verts.push_back({px.x, px.y, t.x, t.y, col});
    };
    vertex(c);
    for (auto& p : boundary) vertex(p);
    // Vertex 0 is the centre, shared by the whole fan. A quarter of a square from its centre has
    // three outline points (side, corner, side) and so two triangles.
    for (uint32_t i = 1; i + 1 < verts.size(); ++i) {
        idx.push_back(0);
        idx.push_back(i);
        idx.push_back(i + 1);
    }
    if (!idx.empty()) ctx.list().addTriangles(verts.data(), verts.size(), idx.data(), idx.size(), texture());
}

}  // namespace engine::ui
