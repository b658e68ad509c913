#pragma once
// A CPU image: RGBA8, rows top to bottom, no padding. Textures, screenshots, glyph atlases
// and visual tests all speak it. Failures to read or write files are logged, never thrown.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Rect.h"

namespace engine {

struct Rgba8 {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 255;

    static constexpr Rgba8 white() { return {255, 255, 255, 255}; }
    static constexpr Rgba8 black() { return {0, 0, 0, 255}; }
    static constexpr Rgba8 transparent() { return {0, 0, 0, 0}; }
    bool operator==(const Rgba8&) const = default;
};
static_assert(sizeof(Rgba8) == 4);

class Image {
public:
    Image() = default;
    Image(int width, int height, Rgba8 fill = Rgba8::transparent());

    // PNG (and the other formats the decoder knows) from a file or from memory; nothing
    // (logged) when the file is missing or not an image.
    static std::optional<Image> loadPng(const std::string& path);
    static std::optional<Image> decode(const uint8_t* bytes, size_t size);
    // Writes a PNG; false (logged) when the image is empty or the file cannot be written.
    bool savePng(const std::string& path) const;
    // The PNG file's bytes, for writers that put them in place themselves (atomically, say);
    // nothing (logged) when the image is empty or cannot be encoded.
    std::optional<std::string> encodePng() const;

    int width() const { return _width; }
    int height() const { return _height; }
    bool empty() const { return _width <= 0 || _height <= 0; }
    RectI bounds() const { return {0, 0, _width, _height}; }

    // Out-of-range reads give transparent black; out-of-range writes are ignored.
    Rgba8 pixel(int x, int y) const;
    void setPixel(int x, int y, Rgba8 colour);
    void fill(Rgba8 colour);
    void fillRect(const RectI& rect, Rgba8 colour);
    // Copies (no blending) src's srcRect to (x, y), clipped to both images.
    void blit(const Image& src, int x, int y);
    void blit(const Image& src, const RectI& srcRect, int x, int y);
    // Grows or shrinks the canvas, keeping the top-left content; new pixels are transparent.
    void resizeCanvas(int width, int height);
    void flipVertically();

    const std::vector<Rgba8>& pixels() const { return _pixels; }
    std::vector<Rgba8>& pixels() { return _pixels; }
    const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(_pixels.data()); }
    uint8_t* data() { return reinterpret_cast<uint8_t*>(_pixels.data()); }

private:
    int _width = 0;
    int _height = 0;
    std::vector<Rgba8> _pixels;
};

}  // namespace engine
