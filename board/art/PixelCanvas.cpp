/*
 * Pictures come from colour maths, shapes held as closures that return a pixel distance, and a
 * canvas that samples them. fill walks the pixels near a shape in whole-canvas coordinates, turns
 * distance into coverage, asks the Fill for a colour and hands both to blend, which maps the row
 * into the stored band and composites. draw sends another image's pixels through the same blend.
 * Later calls land on top, so call order is the layering.
 */
#include "board/art/PixelCanvas.h"

#include <algorithm>
#include <cmath>

namespace Blendora::Game::Art {
namespace {

constexpr float kPi = 3.14159265358979f;

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// One wrap is enough, since hsl passes a hue in 0..1 shifted by at most a third. Pure red (hue 0,
// saturation 1, lightness 0.5) has p = 0 and q = 1: red asks at 1/3 and gets q, green at 0 gets p.
float hueToRgb(float p, float q, float t) {
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    if (t < 1.0f / 6) return p + (q - p) * 6 * t;
    if (t < 0.5f) return q;
    if (t < 2.0f / 3) return p + (q - p) * (2.0f / 3 - t) * 6;
    return p;
}

glm::vec2 rotate(glm::vec2 p, float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    return {c * p.x - s * p.y, s * p.x + c * p.y};
}

}  // namespace

Colour Colour::hex(unsigned rgb, float alpha) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
}

Colour Colour::hsl(float hue, float saturation, float lightness, float alpha) {
    // fmod keeps the sign of its input, hence the second pass: -30 becomes 330, while 390 becomes
    // 30.
    const float h = std::fmod(std::fmod(hue, 360.0f) + 360.0f, 360.0f) / 360.0f;
    const float s = clamp01(saturation), l = clamp01(lightness);
    if (s <= 0) return {l, l, l, alpha};
    const float q = l < 0.5f ? l * (1 + s) : l + s - l * s;
    const float p = 2 * l - q;
    return {hueToRgb(p, q, h + 1.0f / 3), hueToRgb(p, q, h), hueToRgb(p, q, h - 1.0f / 3), alpha};
}

Colour Colour::mix(const Colour& o, float t) const {
    return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
}

engine::Rgba8 Colour::rgba8() const {
    // Clamped before the cast, or an overshoot would wrap round in the byte. 0.5 gives 127.5,
    // rounded to 128.
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f)); };
    return {byte(r), byte(g), byte(b), byte(a)};
}

namespace Shapes {

Sdf circle(glm::vec2 centre, float radius) {
    return [=](glm::vec2 p) { return glm::length(p - centre) - radius; };
}

Sdf ellipse(glm::vec2 centre, glm::vec2 radii) {
    return [=](glm::vec2 p) {
        const glm::vec2 q = p - centre;
        const float k0 = glm::length(q / radii);
        const float k1 = glm::length(q / (radii * radii));
        // At the centre k0 and k1 are both 0 and the division below would give NaN; the nearest
        // edge there is the shorter radius away.
        if (k1 < 1e-6f) return -std::min(radii.x, radii.y);
        return k0 * (k0 - 1.0f) / k1;
    };
}

Sdf box(glm::vec2 centre, glm::vec2 halfSize, float cornerRadius, float angleDegrees) {
    const float radians = -angleDegrees * kPi / 180.0f;
    return [=](glm::vec2 p) {
        const glm::vec2 local = rotate(p - centre, radians);
        // The corner radius is taken off the half size here and given back at the end, so rounding
        // never enlarges the box. With half size 31 and radius 22, a point 31 along the axis gives
        // 22 - 22 = 0, still the edge.
        const glm::vec2 d = glm::abs(local) - halfSize + glm::vec2(cornerRadius);
        return glm::length(glm::max(d, glm::vec2(0.0f))) + std::min(std::max(d.x, d.y), 0.0f) - cornerRadius;
    };
}

Sdf capsule(glm::vec2 a, glm::vec2 b, float radius) {
    return [=](glm::vec2 p) {
        const glm::vec2 pa = p - a, ba = b - a;
        const float h = clamp01(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-6f));
        return glm::length(pa - ba * h) - radius;
    };
}

Sdf polygon(std::vector<glm::vec2> v) {
    return [v = std::move(v)](glm::vec2 p) {
        // Distances stay squared until the single root at the end. The first corner is read
        // unconditionally, so the list must not be empty.
        float d = glm::dot(p - v[0], p - v[0]);
        float s = 1.0f;
        for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
            const glm::vec2 e = v[j] - v[i], w = p - v[i];
            const glm::vec2 b = w - e * clamp01(glm::dot(w, e) / std::max(glm::dot(e, e), 1e-6f));
            d = std::min(d, glm::dot(b, b));
            // Each edge that a horizontal line from p crosses on one side flips the sign, so an
            // odd count means inside, whichever way the corners wind. The pairing of >= with <
            // counts a corner shared by two edges once.
            const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
        }
        return s * std::sqrt(d);
    };
}

Sdf regularPolygon(glm::vec2 centre, float radius, int sides, float angleDegrees) {
    std::vector<glm::vec2> corners;
    for (int i = 0; i < sides; ++i) {
        const float a = (angleDegrees + 360.0f * i / sides) * kPi / 180.0f;
        corners.push_back(centre + radius * glm::vec2(std::cos(a), std::sin(a)));
    }
    return polygon(std::move(corners));
}

Sdf star(glm::vec2 centre, float outer, float inner, int points, float angleDegrees) {
    std::vector<glm::vec2> corners;
    for (int i = 0; i < points * 2; ++i) {
        // Outer and inner corners alternate at half steps: 5 points make 10 corners, 36 degrees
        // apart.
        const float a = (angleDegrees + 180.0f * i / points) * kPi / 180.0f;
        const float r = i % 2 == 0 ? outer : inner;
        corners.push_back(centre + r * glm::vec2(std::cos(a), std::sin(a)));
    }
    return polygon(std::move(corners));
}

Sdf ring(glm::vec2 centre, float radius, float halfWidth) {
    return [=](glm::vec2 p) { return std::abs(glm::length(p - centre) - radius) - halfWidth; };
}

Sdf unite(Sdf a, Sdf b) {
    return [a = std::move(a), b = std::move(b)](glm::vec2 p) { return std::min(a(p), b(p)); };
}

Sdf subtract(Sdf from, Sdf cut) {
    return [from = std::move(from), cut = std::move(cut)](glm::vec2 p) { return std::max(from(p), -cut(p)); };
}

Sdf intersect(Sdf a, Sdf b) {
    return [a = std::move(a), b = std::move(b)](glm::vec2 p) { return std::max(a(p), b(p)); };
}

Sdf grow(Sdf shape, float amount) {
    return [shape = std::move(shape), amount](glm::vec2 p) { return shape(p) - amount; };
}

}  // namespace Shapes

PixelCanvas::PixelCanvas(int width, int height) : PixelCanvas(width, height, 0, height) {}

// The row count is cut to what remains below firstRow: height 100, firstRow 90 and rowCount 20
// keep 10 rows. The background has zero alpha, so its colour has no weight in blend.
PixelCanvas::PixelCanvas(int width, int height, int firstRow, int rowCount)
    : _image(width, std::clamp(rowCount, 0, std::max(height - firstRow, 0)), {40, 28, 48, 0}),
      _height(height),
      _firstRow(firstRow) {}

// The height is read from the member, as the parameter has been moved from; this relies on _image
// being declared before _height.
PixelCanvas::PixelCanvas(engine::Image image) : _image(std::move(image)), _height(_image.height()) {}

Fill PixelCanvas::vertical(Colour top, Colour bottom, float y0, float y1) {
    return [=](glm::vec2 p) { return top.mix(bottom, clamp01((p.y - y0) / std::max(y1 - y0, 1e-3f))); };
}

Fill PixelCanvas::radial(Colour inner, Colour outer, glm::vec2 centre, float radius) {
    return [=](glm::vec2 p) { return inner.mix(outer, clamp01(glm::length(p - centre) / std::max(radius, 1e-3f))); };
}

void PixelCanvas::fill(const Sdf& shape, const engine::RectF& bounds, const Colour& colour, const Sdf* clip) {
    fill(shape, bounds, [colour](glm::vec2) { return colour; }, clip);
}

void PixelCanvas::fill(const Sdf& shape, const engine::RectF& bounds, const Fill& colour, const Sdf* clip) {
    const int x0 = std::max(0, static_cast<int>(std::floor(bounds.x)) - 1);
    const int y0 = std::max(_firstRow, static_cast<int>(std::floor(bounds.y)) - 1);
    const int x1 = std::min(width(), static_cast<int>(std::ceil(bounds.right())) + 1);
    const int y1 = std::min(_firstRow + _image.height(), static_cast<int>(std::ceil(bounds.bottom())) + 1);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const glm::vec2 p(x + 0.5f, y + 0.5f);
            // Sampled at the pixel centre, a distance of 0 gives half coverage, -0.5 or less gives
            // full and 0.5 or more none. That one-pixel ramp is the anti-aliasing.
            float coverage = clamp01(0.5f - shape(p));
            if (coverage <= 0.0f) continue;
            // The smaller coverage, not the product: where both edges coincide, a half-covered
            // pixel stays at 0.5 instead of dropping to 0.25.
            if (clip) coverage = std::min(coverage, clamp01(0.5f - (*clip)(p)));
            if (coverage <= 0.0f) continue;
            blend(x, y, colour(p), coverage);
        }
    }
}

void PixelCanvas::blend(int x, int y, const Colour& c, float coverage) {
    const float sa = clamp01(c.a * coverage);
    if (sa <= 0.0f) return;
    // From here y counts from the band's first row. draw does not clip rows itself and relies on
    // the check below.
    y -= _firstRow;
    if (y < 0 || y >= _image.height()) return;
    const engine::Rgba8 d = _image.pixel(x, y);
    const float da = d.a / 255.0f;
    // At least sa, which is above 0 here, so the division in channel is defined. Over an empty
    // pixel da is 0 and the source colour comes through unchanged.
    const float oa = sa + da * (1 - sa);
    auto channel = [&](float s, uint8_t dv) { return (s * sa + dv / 255.0f * da * (1 - sa)) / oa; };
    _image.setPixel(x, y, Colour{channel(c.r, d.r), channel(c.g, d.g), channel(c.b, d.b), oa}.rgba8());
}

void PixelCanvas::draw(const engine::Image& image, int x, int y, float alpha) {
    for (int sy = 0; sy < image.height(); ++sy) {
        for (int sx = 0; sx < image.width(); ++sx) {
            const engine::Rgba8 s = image.pixel(sx, sy);
            if (s.a == 0) continue;
            blend(x + sx, y + sy, {s.r / 255.0f, s.g / 255.0f, s.b / 255.0f, s.a / 255.0f}, alpha);
        }
    }
}

}  // namespace Blendora::Game::Art
