/*
 * Draws element and currency icons from distance-field shapes, with no picture files. Parse splits
 * an icon path into chain and tier; drawMotif then paints the shadow, the plate or glow, and the
 * chain's motif through an Ink, which maps a 128-unit design square to pixels. The tier badge goes
 * on last, since it lies over the motif and needs the fonts. DrawInBands shares drawMotif out
 * among worker threads in strips of rows, so motif code has to give the same result on every
 * canvas and must keep away from fonts and shared state that changes.
 */
#include "board/art/ElementIconArt.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "board/art/ArtText.h"
#include "board/art/PixelCanvas.h"
#include "engine/log/Log.h"
#include "engine/tasks/WorkerPool.h"
#include "engine/text/AsciiCase.h"

namespace Blendora::Game::Art {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDesign = 128.0f;  // motifs are drawn in a 128-unit square

// A distance function with the rectangle around it, both in canvas pixels. The rectangle is passed
// along with every fill and also places the gradient and gloss in part, so it has to enclose the
// shape.
struct Shape {
    Sdf sdf;
    engine::RectF bounds;
};

engine::RectF around(glm::vec2 c, glm::vec2 half) { return {c.x - half.x, c.y - half.y, half.x * 2, half.y * 2}; }
engine::RectF join(const engine::RectF& a, const engine::RectF& b) {
    const float l = std::min(a.x, b.x), t = std::min(a.y, b.y);
    return {l, t, std::max(a.right(), b.right()) - l, std::max(a.bottom(), b.bottom()) - t};
}
engine::RectF inflate(const engine::RectF& r, float by) { return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by}; }

// Draws motifs in design units; a transform places them on the canvas (for generator plates
// and tier scaling).
class Ink {
public:
    // The scale comes from the width alone: a 256-pixel canvas has 2 pixels to a unit. A band's
    // canvas therefore has to report the width of the whole icon, or its strip would be drawn at
    // another size.
    explicit Ink(PixelCanvas& canvas) : _canvas(canvas), _k(canvas.width() / kDesign) {}

    // Motif units to canvas pixels: centred scaling about (64, 64).
    void setZoom(float zoom, glm::vec2 shift = {0, 0}) {
        _zoom = zoom;
        _shift = shift;
    }
    // Scales about the middle, shifts in design units, then converts to pixels. With zoom 0.78,
    // shift (0, 2) and 2 pixels to a unit, (64, 104) becomes (128, 194.4).
    glm::vec2 P(float x, float y) const { return ((glm::vec2(x, y) - 64.0f) * _zoom + 64.0f + _shift) * _k; }
    // For lengths: zoom and pixel scale apply, but not the shift.
    float S(float v) const { return v * _zoom * _k; }
    float pixel() const { return _k; }

    Shape circle(float x, float y, float r) const {
        return {Shapes::circle(P(x, y), S(r)), around(P(x, y), glm::vec2(S(r)))};
    }
    Shape ellipse(float x, float y, float rx, float ry) const {
        return {Shapes::ellipse(P(x, y), {S(rx), S(ry)}), around(P(x, y), {S(rx), S(ry)})};
    }
    Shape box(float x, float y, float hw, float hh, float radius = 0, float angle = 0) const {
        // A turned box can reach as far as half its diagonal in any direction, so that length is
        // used both ways. A 46 by 15 half size gives about 48.4. The angle is in degrees.
        const float reach = angle == 0 ? 0 : std::hypot(hw, hh);
        const glm::vec2 half = angle == 0 ? glm::vec2(S(hw), S(hh)) : glm::vec2(S(reach));
        return {Shapes::box(P(x, y), {S(hw), S(hh)}, S(radius), angle), around(P(x, y), half)};
    }
    Shape capsule(float ax, float ay, float bx, float by, float r) const {
        const glm::vec2 a = P(ax, ay), b = P(bx, by);
        const engine::RectF box{std::min(a.x, b.x) - S(r), std::min(a.y, b.y) - S(r), std::abs(a.x - b.x) + 2 * S(r),
                                std::abs(a.y - b.y) + 2 * S(r)};
        return {Shapes::capsule(a, b, S(r)), box};
    }
    // Takes its own copy of the points, because they are converted to pixels in place while the
    // bounds are gathered.
    Shape poly(std::vector<glm::vec2> points) const {
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (auto& p : points) {
            p = P(p.x, p.y);
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        return {Shapes::polygon(std::move(points)), {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}};
    }
    Shape regular(float x, float y, float r, int sides, float angle = -90) const {
        return {Shapes::regularPolygon(P(x, y), S(r), sides, angle), around(P(x, y), glm::vec2(S(r)))};
    }
    Shape star(float x, float y, float outer, float inner, int points, float angle = -90) const {
        return {Shapes::star(P(x, y), S(outer), S(inner), points, angle), around(P(x, y), glm::vec2(S(outer)))};
    }
    Shape ring(float x, float y, float r, float halfWidth) const {
        return {Shapes::ring(P(x, y), S(r), S(halfWidth)), around(P(x, y), glm::vec2(S(r + halfWidth)))};
    }
    // Cutting away never makes a shape larger, so the first shape's bounds still hold.
    static Shape minus(const Shape& a, const Shape& b) { return {Shapes::subtract(a.sdf, b.sdf), a.bounds}; }
    // Joining before part draws the outline gives one line around the whole; two separate parts
    // would show a seam where they meet.
    static Shape plus(const Shape& a, const Shape& b) { return {Shapes::unite(a.sdf, b.sdf), join(a.bounds, b.bounds)}; }
    static Shape both(const Shape& a, const Shape& b) { return {Shapes::intersect(a.sdf, b.sdf), a.bounds}; }

    // A solid piece with a dark outline, a top-lit gradient and a gloss.
    void part(const Shape& s, Colour base, float outline = 3.2f, bool gloss = true) {
        const float w = outline * _zoom * _k;
        if (w > 0) _canvas.fill(Shapes::grow(s.sdf, w), inflate(s.bounds, w + 1), base.darker(0.58f).withAlpha(base.a));
        _canvas.fill(s.sdf, s.bounds,
                     PixelCanvas::vertical(base.lighter(0.30f), base.darker(0.12f), s.bounds.y, s.bounds.bottom()));
        if (!gloss) return;
        // The gloss is sized from the bounds. On a 100 by 100 shape it spans 10 to 58 across and
        // 12 to 44 down. It is clipped to the body, so it cannot spill over the edge of a narrow
        // shape.
        const glm::vec2 c(s.bounds.x + s.bounds.width * 0.34f, s.bounds.y + s.bounds.height * 0.28f);
        const Sdf shine = Shapes::ellipse(c, {s.bounds.width * 0.24f, s.bounds.height * 0.16f});
        _canvas.fill(shine, s.bounds, Colour{1, 1, 1, 0.30f}, &s.sdf);
    }
    // A flat fill: details, lines, shadows.
    void flat(const Shape& s, Colour colour, const Shape* clip = nullptr) {
        _canvas.fill(s.sdf, s.bounds, colour, clip ? &clip->sdf : nullptr);
    }
    void flat(const Shape& s, const Fill& fill) { _canvas.fill(s.sdf, s.bounds, fill); }
    void line(float ax, float ay, float bx, float by, float width, Colour colour, const Shape* clip = nullptr) {
        flat(capsule(ax, ay, bx, by, width * 0.5f), colour, clip);
    }
    // Fades to nothing exactly at the radius, so the circle shows no edge.
    void glow(float x, float y, float r, Colour colour) {
        const glm::vec2 c = P(x, y);
        _canvas.fill(Shapes::circle(c, S(r)), around(c, glm::vec2(S(r))),
                     PixelCanvas::radial(colour, colour.withAlpha(0), c, S(r)));
    }
    void sparkle(float x, float y, float r, Colour colour) {
        flat(star(x, y, r, r * 0.28f, 4, -90), colour);
    }

    PixelCanvas& canvas() { return _canvas; }

private:
    PixelCanvas& _canvas;
    float _k;
    float _zoom = 1.0f;
    glm::vec2 _shift{0.0f};
};

const Colour kWhite{1, 1, 1, 1};
const Colour kCream = Colour::hex(0xFFF4DC);
const Colour kOutline = Colour::hex(0x2B1D3A);

// ---- Motifs: tier t of a chain, drawn around (64, 64) ----

void bakery(Ink& k, int t) {
    const Colour crust = Colour::hsl(30 + t * 1.5f, 0.62f, 0.52f);
    if (t <= 3) {
        const float r = 22 + t * 6;
        const Colour dough = t == 2 ? Colour::hex(0xE8D9B8) : Colour::hsl(40, 0.55f, 0.80f);
        if (t == 2) {  // a sack tied at the top
            k.part(k.poly({{38, 104}, {34, 58}, {50, 44}, {78, 44}, {94, 58}, {90, 104}}), dough);
            k.part(k.box(64, 42, 14, 5, 4), Colour::hex(0xB07A45));
            k.line(52, 74, 76, 74, 5, Colour::hex(0xC9A06A));
            return;
        }
        k.part(k.ellipse(64, 72, r, r * 0.82f), dough);
        for (int i = 0; i < t + 2; ++i) {
            // Steps of 2.2 radians do not divide the circle evenly, so the specks look scattered
            // yet fall in the same places in every drawing.
            const float a = i * 2.2f;
            k.flat(k.circle(64 + std::cos(a) * r * 0.5f, 68 + std::sin(a) * r * 0.35f, 3.5f), kWhite.withAlpha(0.9f));
        }
        return;
    }
    if (t <= 6) {
        if (t == 6) {  // a croissant: a crescent of segments
            const Shape body = Ink::minus(k.circle(64, 72, 40), k.circle(64, 100, 30));
            k.part(body, crust);
            for (int i = -2; i <= 2; ++i) k.line(64 + i * 15, 40, 64 + i * 19, 66, 3, crust.darker(0.35f), &body);
            return;
        }
        const float length = t == 5 ? 46 : 34;
        const float angle = t == 5 ? -28 : 0;
        const Shape loaf = k.box(64, 66, length, t == 5 ? 15 : 24, t == 5 ? 15 : 22, angle);
        k.part(loaf, crust);
        const int scores = t - 2;
        // Spreads the cuts evenly along the loaf, following its slant. Tier 4 has two, at u =
        // -0.25 and 0.25, which is 12.75 units either side of the middle; tier 5 has three, 23
        // units apart.
        for (int i = 0; i < scores; ++i) {
            const float u = (i + 0.5f) / scores - 0.5f;
            const float rad = angle * kPi / 180;
            const float cx = 64 + std::cos(rad) * u * length * 1.5f, cy = 66 + std::sin(rad) * u * length * 1.5f;
            k.line(cx - 6, cy - 7, cx + 6, cy + 7, 4, crust.lighter(0.45f), &loaf);
        }
        return;
    }
    // Cakes: one more layer per tier, cream between them, a cherry (or a star) on top.
    const int layers = t - 5;
    // The layers share at most 66 units, so taller cakes still fit. Tier 7 has two layers of 18;
    // tier 10 has five of 13.2, which end at y = 38 and leave room for the star.
    const float layerH = std::min(18.0f, 66.0f / layers);
    float y = 104;
    float half = 44;
    for (int i = 0; i < layers; ++i) {
        const Colour sponge = i % 2 == 0 ? Colour::hex(0xF4B6C8) : Colour::hex(0xFFE0A3);
        k.part(k.box(64, y - layerH / 2, half, layerH / 2, 5), sponge, 2.6f);
        k.flat(k.box(64, y - layerH + 3, half - 2, 3, 2), kCream);
        y -= layerH;
        // Narrows by a share that depends on the layer count, but not below 16. Tier 10 goes 44,
        // 36.4, 28.8, 21.2 and then 16 instead of 13.6.
        half = std::max(16.0f, half - 38.0f / layers);
    }
    if (t >= 10)
        k.part(k.star(64, y - 10, 12, 5, 5), Colour::hex(0xFFD54A), 2.5f);
    else
        k.part(k.circle(64, y - 7, 7), Colour::hex(0xE53950), 2.5f);
}

// A seed, a sprout, then single blooms that gain petals up to twelve. From tier 9 a paper wrap is
// drawn first, so that the blooms of the bouquet overlap its top edge.
void flowers(Ink& k, int t) {
    const Colour leaf = Colour::hsl(115, 0.55f, 0.45f);
    if (t <= 2) {
        if (t == 1) {
            k.part(k.ellipse(64, 72, 22, 28), Colour::hsl(35, 0.45f, 0.55f));
            k.line(64, 56, 64, 88, 3, Colour::hsl(35, 0.45f, 0.38f));
            return;
        }
        k.line(64, 100, 64, 62, 6, leaf.darker(0.2f));
        k.part(k.ellipse(48, 64, 18, 9), leaf);
        k.part(k.ellipse(80, 56, 18, 9), leaf);
        return;
    }
    const int bunch = t >= 9 ? t - 7 : 1;  // bouquets hold more blooms
    if (t >= 9) k.part(k.poly({{34, 76}, {94, 76}, {80, 112}, {48, 112}}), Colour::hex(0xC98B4E));
    for (int b = 0; b < bunch; ++b) {
        // Centres the row whatever its length: three blooms stand at -26, 0 and 26, with the
        // middle one 10 units higher.
        const float spread = bunch == 1 ? 0 : (b - (bunch - 1) / 2.0f) * 26.0f;
        const float cx = 64 + spread, cy = bunch == 1 ? 58 : 54 - (b % 2) * 10;
        const int petals = std::min(3 + t, 12);
        const float hue = 330 - (t - 3) * 22 + b * 40;
        const Colour petal = Colour::hsl(hue, 0.75f, 0.66f);
        const float r = bunch == 1 ? 16 + t * 1.4f : 15;
        if (bunch == 1) k.line(64, 110, 64, cy, 6, leaf.darker(0.2f));
        // The petals go on before the centre disc, which hides where they meet. They have no
        // gloss, as many small highlights would crowd the flower.
        for (int i = 0; i < petals; ++i) {
            const float a = 2 * kPi * i / petals;
            k.part(k.ellipse(cx + std::cos(a) * r, cy + std::sin(a) * r, r * 0.62f, r * 0.62f), petal, 2.4f, false);
        }
        k.part(k.circle(cx, cy, r * 0.55f), Colour::hex(0xFFCF3F), 2.4f);
    }
}

void gems(Ink& k, int t) {
    static const unsigned palette[] = {0x9E9E9E, 0xB8C4CC, 0xF2F2FF, 0xE0E0F0, 0x38C172,
                                       0xE53950, 0x3F7FE0, 0x9B59D0, 0x2EC4C4, 0xFFC83A};
    // Tiers past the palette reuse its last colour.
    const Colour gem = Colour::hex(palette[std::clamp(t - 1, 0, 9)]);
    const int sides = std::min(t + 2, 10);
    const float r = 30 + t * 2.2f;
    if (t == 1) {  // a pebble
        k.part(k.ellipse(64, 72, 30, 22), gem);
        return;
    }
    // Odd tiers have a corner at the top. Even tiers are turned by half a side, so an edge lies
    // there: tier 2, with four sides, starts at -45 degrees and shows a level top.
    const Shape body = k.regular(64, 66, r, sides, t % 2 ? -90 : -90 + 180.0f / sides);
    k.part(body, gem, 3.0f, false);
    k.flat(k.regular(64, 62, r * 0.5f, sides, t % 2 ? -90 : -90 + 180.0f / sides), gem.lighter(0.45f), &body);
    for (int i = 0; i < sides; ++i) {
        // Repeats in radians the turn given to the body in degrees, so each line runs to a corner.
        // A change to one has to be made to the other. The lines start at the smaller facet's
        // centre, 4 units higher, which makes the top seem raised.
        const float a = 2 * kPi * i / sides + (t % 2 ? -kPi / 2 : -kPi / 2 + kPi / sides);
        k.line(64, 62, 64 + std::cos(a) * r, 66 + std::sin(a) * r, 1.8f, gem.darker(0.25f).withAlpha(0.7f), &body);
    }
    k.sparkle(48, 46, 9, kWhite);
    if (t >= 6) k.part(k.ring(64, 66, r + 8, 3), Colour::hex(0xFFD54A), 1.8f, false);
}

// One to three leaves, then a cup whose steam grows from one wisp to three by tier 6, then a
// teapot.
void tea(Ink& k, int t) {
    const Colour leaf = Colour::hsl(105, 0.55f, 0.45f);
    if (t <= 3) {
        for (int i = 0; i < t; ++i) {
            const float a = -0.6f + i * 0.6f;
            const float cx = 64 + std::sin(a) * 24, cy = 66 - std::cos(a) * 8;
            // The box takes degrees, and 57.3 turns radians into them: -0.6 becomes about -34.
            k.part(k.box(cx, cy, 11, 24, 11, a * 57.3f), leaf.lighter(i * 0.1f), 2.8f);
            k.line(cx, cy - 16, cx, cy + 16, 2, leaf.darker(0.35f));
        }
        return;
    }
    const Colour china = Colour::hsl(190 + t * 47, 0.50f, 0.70f);
    if (t <= 6) {  // a cup with steam
        k.part(k.ring(94, 72, 11, 4), china, 2.5f, false);
        k.part(k.poly({{30, 56}, {98, 56}, {88, 98}, {40, 98}}), china);
        k.flat(k.box(64, 60, 32, 4, 3), Colour::hex(0x7BB661));
        k.part(k.ellipse(64, 104, 40, 6), china.darker(0.1f), 2.0f, false);
        for (int i = 0; i < t - 3; ++i)
            k.line(48 + i * 16, 48, 52 + i * 16, 28, 4, kWhite.withAlpha(0.8f));
        return;
    }
    // A teapot, richer with each tier.
    k.part(k.capsule(90, 74, 112, 52, 5), china, 2.5f, false);
    k.part(k.ring(30, 72, 13, 4.5f), china, 2.5f, false);
    k.part(k.ellipse(64, 76, 36, 28), china);
    k.part(k.ellipse(64, 46, 18, 6), china.darker(0.1f), 2.5f);
    k.part(k.circle(64, 38, 5), Colour::hex(0xFFD54A), 2.0f);
    for (int i = 0; i < t - 6; ++i) k.flat(k.circle(50 + i * 14, 78, 4), Colour::hex(0x7BB661));
}

void tailor(Ink& k, int t) {
    // Hues here go past a full turn, as tier 2 asks for 475, so hsl has to accept values above
    // 360.
    const Colour cloth = Colour::hsl(200 + t * 137.5f, 0.55f, 0.60f);  // a new colour every tier
    if (t <= 3) {  // a spool of thread
        k.part(k.box(64, 36, 28, 6, 3), Colour::hex(0xC98B4E), 2.6f);
        k.part(k.box(64, 96, 28, 6, 3), Colour::hex(0xC98B4E), 2.6f);
        const Shape thread = k.box(64, 66, 21, 24, 3);
        k.part(thread, cloth, 2.6f);
        for (int i = 0; i < t + 2; ++i) {
            // Divides the same 40 units among the windings, so a higher tier looks more tightly
            // wound: tier 3 has them at 46, 54, 62, 70 and 78.
            const float y = 46 + i * 40.0f / (t + 2);
            k.line(44, y, 84, y + 6, 2, cloth.darker(0.3f), &thread);
        }
        return;
    }
    if (t <= 7) {  // a garment, with more buttons
        k.part(k.poly({{40, 34}, {52, 30}, {64, 40}, {76, 30}, {88, 34}, {108, 56}, {94, 66}, {88, 60}, {88, 106},
                       {40, 106}, {40, 60}, {34, 66}, {20, 56}}),
               cloth);
        for (int i = 0; i < t - 3; ++i) k.flat(k.circle(64, 52 + i * 13, 3.5f), kCream);
        return;
    }
    // A gown on a stand.
    k.part(k.box(64, 112, 20, 4, 2), Colour::hex(0x7A5230), 2.2f);
    k.line(64, 96, 64, 112, 5, Colour::hex(0x7A5230));
    k.part(k.poly({{54, 28}, {74, 28}, {78, 52}, {100, 98}, {28, 98}, {50, 52}}), cloth);
    // Each trim line is 10 units higher and 4 shorter at both ends than the last, to follow the
    // skirt as it narrows.
    for (int i = 0; i < t - 6; ++i) k.line(36 + i * 4, 88 - i * 10, 92 - i * 4, 88 - i * 10, 3, kCream.withAlpha(0.9f));
    k.sparkle(86, 36, 8, kWhite);
}

// Blocks up to tier 3, a spinning top up to 6, then a bear whose fur and ribbons change with the
// tier.
void toys(Ink& k, int t) {
    const Colour paint = Colour::hsl(10 + t * 38, 0.72f, 0.58f);
    if (t <= 3) {  // wooden blocks, one more per tier
        for (int i = 0; i < t; ++i) {
            const float half = t == 1 ? 24 : 17;
            // Centres the row and lifts every second block. Three blocks stand at x = 32, 64 and
            // 96, with the middle one at y = 50 and the others at 72.
            const float x = 64 + (i - (t - 1) / 2.0f) * 32, y = 72 - (i % 2) * 22;
            const Colour c = Colour::hsl(10 + i * 110, 0.7f, 0.6f);
            k.part(k.box(x, y, half, half, 4), c, 2.8f);
            k.flat(k.star(x, y, half * 0.5f, half * 0.22f, 4 + i), kWhite.withAlpha(0.85f));
        }
        return;
    }
    if (t <= 6) {  // a spinning top with bands
        k.part(k.poly({{64, 112}, {22, 66}, {40, 44}, {88, 44}, {106, 66}}), paint);
        // The bands move inward by 6 as they go down by 9, because the top tapers towards its
        // point.
        for (int i = 0; i < t - 3; ++i) k.line(30 + i * 6, 62 + i * 9, 98 - i * 6, 62 + i * 9, 4, kCream.withAlpha(0.9f));
        k.part(k.box(64, 34, 5, 12, 2), Colour::hex(0x7A5230), 2.2f);
        return;
    }
    // A teddy bear with ribbons.
    const Colour fur = Colour::hsl(30 - (t - 7) * 12, 0.45f + (t - 7) * 0.1f, 0.50f + (t - 7) * 0.08f);
    k.part(k.circle(38, 40, 12), fur);
    k.part(k.circle(90, 40, 12), fur);
    k.part(k.circle(64, 66, 36), fur);
    k.part(k.ellipse(64, 78, 16, 12), fur.lighter(0.35f), 2.0f, false);
    k.flat(k.circle(50, 60, 4.5f), kOutline);
    k.flat(k.circle(78, 60, 4.5f), kOutline);
    k.flat(k.ellipse(64, 74, 6, 4.5f), kOutline);
    for (int i = 0; i < t - 6; ++i)
        k.part(k.star(44 + i * 20, 104, 9, 4, 3 + (i % 2)), paint, 2.2f, false);
}

void music(Ink& k, int t) {
    const Colour ink = Colour::hsl(215 + t * 41, 0.6f, 0.55f);
    if (t <= 3) {  // notes, one more per tier
        for (int i = 0; i < t; ++i) {
            // A single note is drawn half as large again, with its own offsets, to fill the space
            // that two or three notes share.
            const float z = t == 1 ? 1.5f : 1.0f;
            const float x = 44 + i * 22 + (t == 1 ? 8 : 0), y = 88 - (i % 2) * 14 + (t == 1 ? 6 : 0);
            k.part(k.ellipse(x, y, 11 * z, 8 * z), ink, 2.6f);
            k.line(x + 9 * z, y - 2, x + 9 * z, y - 50 * z, 4 * z, ink.darker(0.3f));
            k.line(x + 9 * z, y - 50 * z, x + 22 * z, y - 40 * z, 5 * z, ink.darker(0.3f));
        }
        return;
    }
    if (t <= 6) {  // a guitar with more strings
        const Colour wood = Colour::hsl(28, 0.6f, 0.5f + (t - 4) * 0.06f);
        k.part(k.capsule(64, 62, 64, 14, 6), Colour::hex(0x6B4226), 2.4f);
        // The neck is already down, so the body covers its lower end. The two circles are joined
        // first, which gives the waist a single outline.
        k.part(Ink::plus(k.circle(64, 96, 22), k.circle(64, 70, 16)), wood);
        k.flat(k.circle(64, 84, 7), kOutline);
        for (int i = 0; i < t; ++i) {
            // As many strings as the tier, 2.4 units apart and centred on the neck: tier 4 puts
            // them at 60.4, 62.8, 65.2 and 67.6.
            const float x = 64 + (i - (t - 1) / 2.0f) * 2.4f;
            k.line(x, 20, x, 104, 1, kCream.withAlpha(0.85f));
        }
        return;
    }
    // A drum with sticks.
    k.part(k.box(64, 80, 38, 22, 6), ink);
    k.part(k.ellipse(64, 58, 38, 10), kCream, 2.6f, false);
    for (int i = 0; i < 5; ++i) k.line(30 + i * 17, 70, 38 + i * 17, 100, 2.5f, Colour::hex(0xFFD54A));
    k.line(40, 24, 60, 52, 5, Colour::hex(0xC98B4E));
    k.line(90, 24, 70, 52, 5, Colour::hex(0xC98B4E));
    if (t >= 8) k.sparkle(100, 50, 10, Colour::hex(0xFFE27A));
}

// The chest is tested for first; the stack below therefore only has to fit four coins.
void gold(Ink& k, int t) {
    const Colour coin = Colour::hex(0xFFC83A);
    if (t >= 5) {  // a treasure chest
        k.part(k.box(64, 84, 40, 22, 5), Colour::hex(0x9A5B2E));
        k.part(k.box(64, 56, 40, 12, 10), Colour::hex(0xB56D38));
        k.flat(k.box(64, 70, 40, 3), Colour::hex(0xFFC83A));
        k.part(k.box(64, 72, 7, 9, 2), coin, 2.0f);
        k.sparkle(90, 34, 10, kWhite);
        return;
    }
    for (int i = 0; i < t; ++i) {
        const float y = 96 - i * 14;
        k.part(k.ellipse(64 + (i % 2) * 4, y, 30, 12), coin, 2.8f);
        k.flat(k.ellipse(64 + (i % 2) * 4, y - 1, 18, 6), coin.darker(0.18f));
    }
    // Repeats the last coin's place, so the star sits on the top face. With four coins that is x =
    // 68, y = 53. Keep the sums in step with the loop.
    k.flat(k.star(64 + ((t - 1) % 2) * 4, 96 - (t - 1) * 14 - 1, 6, 2.5f, 5), coin.lighter(0.5f));
}

void energy(Ink& k, int t) {
    const Colour bolt = Colour::hex(0xFFE03A);
    const Colour glass = Colour::hsl(190, 0.7f, 0.6f, 0.85f);
    if (t >= 2) {  // a bottle (then bigger containers) holding the bolt
        const float w = 20 + t * 6, h = 30 + t * 4;
        k.part(k.box(64, 74, w, h, 10), glass);
        if (t == 2) k.part(k.box(64, 74 - h - 6, 8, 8, 2), Colour::hex(0xB56D38), 2.4f);
    }
    // Inside a container the bolt shrinks to 0.7 about (64, 70), the fixed point of the sums
    // below: its tip at (70, 20) moves to (68.2, 35). Tier 1 uses the points as written.
    const float z = t == 1 ? 1.0f : 0.7f;
    k.part(k.poly({{70 * z + 64 * (1 - z), 20 * z + 70 * (1 - z)},
                   {38 * z + 64 * (1 - z), 70 * z + 70 * (1 - z)},
                   {60 * z + 64 * (1 - z), 70 * z + 70 * (1 - z)},
                   {54 * z + 64 * (1 - z), 110 * z + 70 * (1 - z)},
                   {90 * z + 64 * (1 - z), 56 * z + 70 * (1 - z)},
                   {68 * z + 64 * (1 - z), 56 * z + 70 * (1 - z)}}),
           bolt);
    for (int i = 1; i < t; ++i) k.sparkle(30 + i * 22, 28 + (i % 2) * 8, 6, kWhite);
}

// Crystals stand in a row and get shorter away from the middle. At tier 2 the heights h are 38, 46
// and 38, so the tips are at y = 24, 8 and 24. The rock comes last to hide their flat feet.
void vtarnel(Ink& k, int t) {
    const int crystals = t + 1;
    for (int i = 0; i < crystals; ++i) {
        const float u = crystals == 1 ? 0 : (i - (crystals - 1) / 2.0f);
        const float x = 64 + u * 17, h = 40 - std::abs(u) * 8 + t * 3;
        const Colour c = Colour::hsl(265 + i * 18, 0.7f, 0.62f);
        k.part(k.poly({{x, 100 - h * 2}, {x + 11, 100 - h * 1.6f}, {x + 11, 100}, {x - 11, 100}, {x - 11, 100 - h * 1.6f}}),
               c, 2.6f);
    }
    k.part(k.ellipse(64, 104, 44, 8), Colour::hex(0x6B5B7A), 2.4f, false);
    if (t >= 3) k.sparkle(96, 34, 9, kWhite);
}

// Each tier adds another fork, 22 units from the next, and the group stays centred: two forks lie
// 11 above and 11 below the middle.
void splitter(Ink& k, int t) {
    const Colour c = Colour::hsl(175, 0.6f, 0.5f);
    for (int i = 0; i < t; ++i) {
        const float dy = (i - (t - 1) / 2.0f) * 22;
        k.part(k.capsule(30, 66 + dy, 60, 66 + dy, 6), c, 2.4f);
        k.part(k.capsule(60, 66 + dy, 88, 50 + dy, 6), c, 2.4f);
        k.part(k.capsule(60, 66 + dy, 88, 82 + dy, 6), c, 2.4f);
        k.part(k.regular(94, 47 + dy, 9, 3, -30), c, 2.4f, false);
        k.part(k.regular(94, 85 + dy, 9, 3, 30), c, 2.4f, false);
    }
}

// The box widens by 6 units a side with each tier, and the lid is kept 5 wider than the box. The
// ribbon follows both, so it passes over the join.
void gift(Ink& k, int t) {
    const Colour box = Colour::hsl(340 - t * 40, 0.7f, 0.58f);
    const Colour ribbon = Colour::hex(0xFFD54A);
    const float w = 30 + t * 6;
    k.part(k.box(64, 82, w, 26, 4), box);
    k.part(k.box(64, 54, w + 5, 9, 4), box.lighter(0.15f));
    k.flat(k.box(64, 80, 6, 28), ribbon);
    k.flat(k.box(64, 54, 6, 9), ribbon);
    k.part(k.ellipse(50, 38, 13, 8), ribbon, 2.4f);
    k.part(k.ellipse(78, 38, 13, 8), ribbon, 2.4f);
    if (t >= 2) k.flat(k.box(64, 82, w, 4), ribbon);
}

void mill(Ink& k, int t) {
    const Colour stone = Colour::hsl(30, 0.25f, 0.6f);
    k.part(k.poly({{44, 110}, {52, 50}, {76, 50}, {84, 110}}), stone);
    k.part(k.regular(64, 44, 20, 3, -90), Colour::hex(0xC0503A), 2.6f);
    k.part(k.box(64, 98, 7, 12, 6), Colour::hex(0x6B4226), 2.2f);
    const int blades = t + 2;
    for (int i = 0; i < blades; ++i) {
        const float a = 2 * kPi * i / blades + 0.4f;
        // A sail's centre is 22 units from the hub and its half length is 20, so it spans 2 to 42.
        // The hub is drawn afterwards to cover the inner ends.
        k.part(k.box(64 + std::cos(a) * 22, 52 + std::sin(a) * 22, 20, 6, 2, a * 57.3f), kCream, 2.2f, false);
    }
    k.part(k.circle(64, 52, 6), Colour::hex(0x6B4226), 2.0f);
}

void sewing(Ink& k, int t) {
    const Colour body = Colour::hsl(200 + t * 70, 0.45f, 0.55f);
    // The yarn goes first, so the basket's front hides the lower part of both balls.
    if (t == 1) {  // a basket with yarn
        k.part(k.circle(50, 56, 16), Colour::hsl(330, 0.6f, 0.62f), 2.6f);
        k.part(k.circle(78, 58, 14), Colour::hsl(200, 0.6f, 0.62f), 2.6f);
        const Shape basket = k.box(64, 86, 40, 22, 8);
        k.part(basket, Colour::hex(0xC98B4E));
        for (int i = 0; i < 4; ++i) k.line(26, 72 + i * 9, 102, 72 + i * 9, 2, Colour::hex(0x8A5A30), &basket);
        return;
    }
    k.part(k.box(64, 98, 46, 8, 4), body.darker(0.2f), 2.6f);
    // The arm and column are one shape, so no outline crosses the machine where they meet.
    k.part(Ink::plus(k.box(60, 48, 36, 12, 8), k.box(86, 70, 10, 26, 6)), body);
    k.part(k.box(36, 72, 6, 14, 2), body.darker(0.1f), 2.2f);
    k.line(36, 84, 36, 94, 2.5f, Colour::hex(0xDDDDDD));
    k.part(k.box(64, 30, 6, 8, 2), Colour::hsl(340, 0.6f, 0.6f), 2.2f);
    if (t >= 3) k.part(k.box(64, 110, 54, 4, 2), Colour::hex(0x7A5230), 2.0f);
}

void shed(Ink& k, int t) {
    const Colour wall = Colour::hsl(30 + t * 60, 0.45f, 0.6f);
    const Colour roof = Colour::hsl(5 + t * 40, 0.6f, 0.45f);
    k.part(k.box(64, 82, 36, 28, 3), wall);
    // The roof runs from 20 to 108 and the walls from 28 to 100, which leaves eaves of 8 units on
    // each side.
    k.part(k.poly({{20, 58}, {64, 22}, {108, 58}}), roof);
    k.part(k.box(64, 96, 10, 14, 3), Colour::hex(0x6B4226), 2.2f);
    for (int i = 0; i < t; ++i) {
        const float x = i % 2 == 0 ? 42 : 86, y = 74 + (i / 2) * 0;
        k.part(k.box(x, y, 8, 8, 1.5f), Colour::hex(0xBFE7FF), 2.0f, false);
    }
    if (t >= 3) k.part(k.box(88, 36, 5, 10, 1), roof.darker(0.2f), 2.0f);
}

// Stands in for a chain that has no motif. It takes a hue, so it does not match the table's
// signature and drawMotif calls it directly.
void orb(Ink& k, int t, float hue) {
    const Colour c = Colour::hsl(hue, 0.6f, 0.58f);
    k.part(k.circle(64, 66, 36), c);
    k.flat(k.star(64, 66, 24, 11, std::min(3 + t, 12)), c.lighter(0.5f));
}

using Motif = std::function<void(Ink&, int)>;
// Built on first use, which the language makes safe when several bands get here at once. Keys are
// lower case, as Parse leaves them. A new chain needs an entry here and one in accentOf; without
// them it gets the orb and a hashed hue.
const std::map<std::string, Motif, std::less<>>& motifs() {
    static const std::map<std::string, Motif, std::less<>> table{
        {"bakery", bakery}, {"flowers", flowers}, {"gems", gems},     {"tea", tea},       {"tailor", tailor},
        {"toys", toys},     {"music", music},     {"gold", gold},     {"energy", energy}, {"vtarnel", vtarnel},
        {"splitter", splitter}, {"gift", gift},   {"mill", mill},     {"sewing", sewing}, {"shed", shed},
    };
    return table;
}

// 32-bit FNV-1a, so a chain keeps its hue from run to run, which std::hash does not promise. The
// orb and accentOf both call this, so the plain icon and its badge match.
float hueOf(std::string_view chain) {
    unsigned h = 2166136261u;
    for (char c : chain) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return static_cast<float>(h % 360u);
}

// The chain's main colour, for plates, glows and the badge.
Colour accentOf(std::string_view chain) {
    static const std::map<std::string, unsigned, std::less<>> accents{
        {"bakery", 0xD9893D}, {"flowers", 0xE5609B}, {"gems", 0x3F9FE0},   {"tea", 0x56A84A},
        {"tailor", 0x8A6BD8}, {"toys", 0xE5553B},    {"music", 0x3F6FE0},  {"gold", 0xF0B429},
        {"energy", 0x2EB6D9}, {"vtarnel", 0x9B59D0}, {"splitter", 0x2EB6A5}, {"gift", 0xE5416B},
        {"mill", 0x8C7A5B},   {"sewing", 0x4F7FA8},  {"shed", 0x6B9A4A},
    };
    auto it = accents.find(chain);
    return it != accents.end() ? Colour::hex(it->second) : Colour::hsl(hueOf(chain), 0.6f, 0.55f);
}

// Sits in the lower right corner: centre 110 plus radius 15 and a 2.5 rim ends at 127.5 of 128
// units. Two-digit tiers use smaller text to stay inside the disc. This uses the fonts, so it must
// not run on a worker.
void drawBadge(PixelCanvas& canvas, int tier, const Colour& accent) {
    const float k = canvas.width() / kDesign;
    const glm::vec2 c(110 * k, 110 * k);
    const float r = 15 * k;
    canvas.fill(Shapes::circle(c, r + 2.5f * k), around(c, glm::vec2(r + 4 * k)), accent.darker(0.55f));
    canvas.fill(Shapes::circle(c, r), around(c, glm::vec2(r + 1)),
                PixelCanvas::vertical(kWhite, kCream.darker(0.05f), c.y - r, c.y + r));
    ArtText::DrawCentred(canvas, std::to_string(tier), c, tier >= 10 ? 15 * k : 19 * k, accent.darker(0.5f));
}

// A gold coin seen face on, filling its square: price tags show it a few pixels tall.
void coin(Ink& k) {
    const Colour gold = Colour::hex(0xFFC83A);
    k.part(k.circle(64, 64, 56), gold, 4.0f);
    k.flat(k.ring(64, 64, 43, 3.5f), gold.darker(0.22f));
    // The darker star is a little larger and lies lower and to the right, so it shows as the
    // shadow of the lighter one.
    k.flat(k.star(64, 66, 26, 11, 5), gold.darker(0.16f));
    k.flat(k.star(62, 63, 24, 10, 5), gold.lighter(0.45f));
}

// The opaque bounds of a canvas, in design units; empty when nothing was drawn.
engine::RectF opaqueBounds(const engine::Image& image, float k) {
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y).a > 24) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    if (right < 0) return {};
    return {left / k, top / k, (right - left + 1) / k, (bottom - top + 1) / k};
}

}  // namespace

// Drops the folders and takes a tier only if nothing but digits follows the last underscore.
// "Icons/Bakery_12" gives chain "bakery", tier 12. "gold_coin" and "bakery_" stay whole as the
// chain, with the default tier.
IconName IconName::Parse(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    std::string_view leaf = slash == std::string_view::npos ? path : path.substr(slash + 1);
    IconName name;
    const size_t underscore = leaf.find_last_of('_');
    if (underscore != std::string_view::npos && underscore + 1 < leaf.size() &&
        std::all_of(leaf.begin() + static_cast<std::ptrdiff_t>(underscore) + 1, leaf.end(),
                    [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; })) {
        int tier = 0;
        // Capped at every digit, so a long number cannot overflow: 250 runs 2, 25, 99. A tier of 0
        // is raised to 1 on the next line.
        for (char c : leaf.substr(underscore + 1)) tier = std::min(tier * 10 + (c - '0'), 99);
        name.Tier = std::max(tier, 1);
        leaf = leaf.substr(0, underscore);
    }
    name.Chain = engine::asciiLower(leaf);
    return name;
}

// These chains get a scalloped plate instead of the glow and go without corner sparkles. The
// comparison is exact, so pass the chain in lower case.
bool ElementIconArt::IsGeneratorChain(std::string_view chain) {
    return chain == "mill" || chain == "shed" || chain == "sewing" || chain == "gift";
}

namespace {

// Everything of an icon but its badge: the shadow, plate or glow, the motif and sparkles.
void drawMotif(PixelCanvas& canvas, const IconName& name, bool withBadge) {
    Ink ink(canvas);
    const Colour accent = accentOf(name.Chain);
    const int t = std::max(name.Tier, 1);

    // Grounding shadow, then the glow that richer tiers carry.
    if (withBadge) ink.flat(ink.ellipse(64, 114, 40, 7), Colour{0, 0, 0, 0.20f});
    if (ElementIconArt::IsGeneratorChain(name.Chain)) {
        ink.part(ink.star(64, 64, 60, 54, 14, -90), accent.darker(0.25f), 2.5f, false);
        ink.flat(ink.circle(64, 64, 50), PixelCanvas::radial(accent.lighter(0.55f), accent.lighter(0.2f),
                                                             ink.P(64, 50), ink.S(56)));
        // Set after the plate, so only the motif shrinks to fit inside it.
        ink.setZoom(0.78f, {0, 2});
    } else {
        // The glow starts at alpha 0.41 for tier 4 and stops growing at 0.65, which tier 10
        // reaches.
        if (t >= 4) ink.glow(64, 64, 62, accent.lighter(0.5f).withAlpha(std::min(0.25f + t * 0.04f, 0.65f)));
        // Motifs grow slightly with the tier, from 0.978 at tier 1 until the cap of 1.04 stops
        // them at tier 9.
        ink.setZoom(std::min(0.97f + t * 0.008f, 1.04f));
    }
    auto it = motifs().find(name.Chain);
    if (it != motifs().end())
        it->second(ink, t);
    else
        orb(ink, t, hueOf(name.Chain));
    // Back to full size, so the sparkles land in the corners whatever the motif's zoom was.
    ink.setZoom(1.0f);
    if (t >= 7 && !ElementIconArt::IsGeneratorChain(name.Chain)) {
        ink.sparkle(18, 22, 8, kWhite.withAlpha(0.95f));
        if (t >= 9) ink.sparkle(108, 18, 6, kWhite.withAlpha(0.95f));
    }
}

// Bands of rows of one icon, taken in turn by whoever is free: the caller and the workers it
// asked for help. Each band is drawn on a canvas of its own, so nothing is shared but the
// counters; a worker that comes late finds no band left and touches nothing.
struct Bands {
    IconName Name;
    int Size = 0;
    bool WithBadge = true;
    int Count = 0;
    std::vector<std::optional<PixelCanvas>> Canvases;
    std::atomic<int> Next{0};
    std::atomic<int> Done{0};
    std::atomic<bool> Failed{false};
    std::mutex Mutex;
    std::condition_variable Finished;

    // Rounds up so that the bands cover every row: 20 rows in 3 bands make 7 each, 21 in all.
    // Drawing and joining both use this value, so the strips meet.
    int rows() const { return (Size + Count - 1) / Count; }

    // Draws bands until none is left to take.
    void work() {
        // fetch_add hands each band number to one thread only, so each canvas has a single writer
        // and needs no lock.
        for (int band = Next.fetch_add(1); band < Count; band = Next.fetch_add(1)) {
            try {
                Canvases[static_cast<size_t>(band)].emplace(Size, Size, band * rows(), rows());
                drawMotif(*Canvases[static_cast<size_t>(band)], Name, WithBadge);
            } catch (...) {
                Failed = true;  // the caller draws the icon whole instead
            }
            // Counted even after a failure, or the caller would wait for ever. One thread alone
            // sees the full count. It takes the lock before notifying, so the signal cannot fall
            // between the caller's check and its sleep.
            if (Done.fetch_add(1) + 1 == Count) {
                const std::lock_guard lock(Mutex);
                Finished.notify_all();
            }
        }
    }
};

}  // namespace

engine::Image ElementIconArt::Draw(const IconName& name, int size, bool withBadge) {
    PixelCanvas canvas(size, size);
    drawMotif(canvas, name, withBadge);
    if (withBadge) drawBadge(canvas, std::max(name.Tier, 1), accentOf(name.Chain));
    return canvas.take();
}

// Passes true so that the shadow is there, as it is in Draw with a badge. AddBadge later completes
// the picture, which lets the costly part be made apart from the text.
engine::Image ElementIconArt::DrawUnderBadge(const IconName& name, int size) {
    PixelCanvas canvas(size, size);
    drawMotif(canvas, name, true);
    return canvas.take();
}

engine::Image ElementIconArt::AddBadge(engine::Image icon, const IconName& name) {
    PixelCanvas canvas(std::move(icon));
    drawBadge(canvas, std::max(name.Tier, 1), accentOf(name.Chain));
    return canvas.take();
}

engine::Image ElementIconArt::DrawInBands(const IconName& name, int size, bool withBadge) {
    // Bands small enough that the caller and a few workers share the work evenly.
    constexpr int kBandRows = 8;
    const int helpers = static_cast<int>(std::min<size_t>(engine::WorkerPool::threadCount(), 3));
    // Small icons, a pool without threads and calls from a worker take the plain path, which gives
    // the same picture. Note that Draw also draws the badge.
    if (size <= kBandRows || helpers == 0 || engine::WorkerPool::isWorkerThread()) return Draw(name, size, withBadge);
    // Shared ownership keeps the bands alive for a helper that starts after this function has
    // returned.
    auto bands = std::make_shared<Bands>();
    bands->Name = name;
    bands->Size = size;
    bands->WithBadge = withBadge;
    bands->Count = (size + kBandRows - 1) / kBandRows;
    bands->Canvases.resize(static_cast<size_t>(bands->Count));
    for (int i = 0; i < helpers; ++i) engine::WorkerPool::post([bands] { bands->work(); });
    // The caller draws too, so the icon gets done even if every worker is busy; the wait below is
    // only for bands that helpers have already taken.
    bands->work();
    {
        std::unique_lock lock(bands->Mutex);
        bands->Finished.wait(lock, [&] { return bands->Done.load() == bands->Count; });
    }
    if (bands->Failed) {
        engine::Log::warning("[ElementIconArt] Drawing " + name.Chain + " in bands failed; it is drawn whole.");
        return Draw(name, size, withBadge);
    }
    engine::Image whole(size, size);
    for (int band = 0; band < bands->Count; ++band)
        whole.blit(bands->Canvases[static_cast<size_t>(band)]->image(), 0, band * bands->rows());
    // The badge's text uses the fonts, which only the calling thread may touch.
    PixelCanvas canvas(std::move(whole));
    if (withBadge) drawBadge(canvas, std::max(name.Tier, 1), accentOf(name.Chain));
    return canvas.take();
}

// Names are matched exactly, capitals included, and an unknown one gives nothing. "Gold" has its
// own coin, apart from the gold chain's motif.
std::optional<engine::Image> ElementIconArt::DrawCurrency(std::string_view currency, int size) {
    PixelCanvas canvas(size, size);
    Ink ink(canvas);
    if (currency == "Gold") {
        coin(ink);
        return canvas.take();
    }
    // The rest draw like the consumables that pay them, blown up to fill the square: the
    // motifs leave room for a tier badge and a shadow that a currency icon has no use for.
    const struct {
        std::string_view currency, chain;
        int tier;
    } motifOf[] = {{"Energy", "energy", 1}, {"vTarnel", "vtarnel", 2}, {"Splitter", "splitter", 1}};
    const auto* entry =
        std::find_if(std::begin(motifOf), std::end(motifOf), [&](const auto& m) { return m.currency == currency; });
    if (entry == std::end(motifOf)) return std::nullopt;
    // Used without a check for a miss, so every chain in the list above must be in the motif
    // table.
    const Motif& motif = motifs().find(entry->chain)->second;
    motif(ink, entry->tier);
    // The first drawing, at zoom 1, serves only to measure where the motif lies; the second one is
    // returned. Drawing again instead of stretching the pixels keeps the edges sharp.
    const engine::RectF bounds = opaqueBounds(canvas.image(), ink.pixel());
    if (bounds.width <= 0 || bounds.height <= 0) return canvas.take();
    const float zoom = 0.94f * kDesign / std::max(bounds.width, bounds.height);
    const glm::vec2 centre(bounds.x + bounds.width / 2, bounds.y + bounds.height / 2);
    PixelCanvas fitted(size, size);
    Ink fit(fitted);
    // This shift cancels the motif's offset after zooming, so its centre lands on (64, 64). The
    // longer side comes to 120.32 units: a 60 by 80 motif gets a zoom of 1.504.
    fit.setZoom(zoom, (glm::vec2(64.0f) - centre) * zoom);
    motif(fit, entry->tier);
    return fitted.take();
}

// Turns the icon to a dim grey with a blue tint. Brightness is squeezed into 30 to 170, so black
// does not stay black and white becomes (170, 170, 182). Opaque pixels end at alpha 229 and empty
// ones stay empty.
engine::Image ElementIconArt::Blocked(const engine::Image& icon) {
    engine::Image out = icon;
    for (auto& p : out.pixels()) {
        const float grey = 0.30f * p.r + 0.59f * p.g + 0.11f * p.b;
        const auto v = static_cast<uint8_t>(std::clamp(grey * 0.55f + 30.0f, 0.0f, 255.0f));
        p = {v, v, static_cast<uint8_t>(std::min(255, v + 12)), static_cast<uint8_t>(p.a * 0.9f)};
    }
    return out;
}

}  // namespace Blendora::Game::Art
