#pragma once
// A tiny vector painter for the game's generated art: shapes given as signed distance
// functions (negative inside, in pixels) are filled with anti-aliased edges and composited
// over what is already there. Pixels are y down, like engine::Image. Colours are straight
// alpha, as the renderer blends them.
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Image.h"
#include "engine/render/Rect.h"

namespace Blendora::Game::Art {

// A colour in floats 0..1, straight alpha.
struct Colour {
    float r = 0, g = 0, b = 0, a = 1;

    static Colour hex(unsigned rgb, float alpha = 1.0f);
    // Hue in degrees, saturation, lightness and alpha in 0..1.
    static Colour hsl(float hue, float saturation, float lightness, float alpha = 1.0f);
    Colour mix(const Colour& other, float t) const;
    Colour lighter(float t) const { return mix({1, 1, 1, a}, t); }
    Colour darker(float t) const { return mix({0, 0, 0, a}, t); }
    Colour withAlpha(float alpha) const { return {r, g, b, alpha}; }
    engine::Rgba8 rgba8() const;
};

// Signed distance in pixels: negative inside.
using Sdf = std::function<float(glm::vec2)>;
// The colour of a shape at a pixel.
using Fill = std::function<Colour(glm::vec2)>;

namespace Shapes {
Sdf circle(glm::vec2 centre, float radius);
// Close to the true distance; exact for circles.
Sdf ellipse(glm::vec2 centre, glm::vec2 radii);
Sdf box(glm::vec2 centre, glm::vec2 halfSize, float cornerRadius = 0.0f, float angleDegrees = 0.0f);
Sdf capsule(glm::vec2 a, glm::vec2 b, float radius);
// Any simple polygon, corners in order.
Sdf polygon(std::vector<glm::vec2> corners);
Sdf regularPolygon(glm::vec2 centre, float radius, int sides, float angleDegrees = -90.0f);
Sdf star(glm::vec2 centre, float outer, float inner, int points, float angleDegrees = -90.0f);
Sdf ring(glm::vec2 centre, float radius, float halfWidth);
Sdf unite(Sdf a, Sdf b);
Sdf subtract(Sdf from, Sdf cut);
Sdf intersect(Sdf a, Sdf b);
// The shape grown outward by amount (shrunk when negative).
Sdf grow(Sdf shape, float amount);
}  // namespace Shapes

class PixelCanvas {
public:
    PixelCanvas(int width, int height);
    // Only rows [firstRow, firstRow + rowCount) of a width × height canvas: shapes are placed
    // as on the whole canvas, the rest is left out, and image() holds just those rows. Bands
    // of one picture can be drawn apart and stacked into the same pixels the whole would get.
    PixelCanvas(int width, int height, int firstRow, int rowCount);
    // Goes on drawing over a finished picture.
    explicit PixelCanvas(engine::Image image);

    int width() const { return _image.width(); }
    int height() const { return _height; }

    // Fills the shape inside bounds (pixels) with the fill's colours; clip, when given,
    // limits the coverage to its own inside.
    void fill(const Sdf& shape, const engine::RectF& bounds, const Fill& colour, const Sdf* clip = nullptr);
    void fill(const Sdf& shape, const engine::RectF& bounds, const Colour& colour, const Sdf* clip = nullptr);
    // Colour running from top at y0 to bottom at y1.
    static Fill vertical(Colour top, Colour bottom, float y0, float y1);
    // Colour running from centre outward to radius.
    static Fill radial(Colour inner, Colour outer, glm::vec2 centre, float radius);

    // Composites another image at (x, y), src over dst.
    void draw(const engine::Image& image, int x, int y, float alpha = 1.0f);

    const engine::Image& image() const { return _image; }
    engine::Image take() { return std::move(_image); }

private:
    void blend(int x, int y, const Colour& colour, float coverage);

    engine::Image _image;
    int _height = 0;
    int _firstRow = 0;
};

}  // namespace Blendora::Game::Art
