/*
 * Sets a line of text straight into a picture by copying glyphs out of the font's atlas. It first
 * measures the line to find where the pen starts and where the baseline lies, then walks the
 * characters, tinting and drawing each one.
 */
#include "board/art/ArtText.h"

#include <algorithm>
#include <cmath>

#include "board/art/PixelCanvas.h"
#include "engine/log/Log.h"
#include "engine/render/Font.h"
#include "engine/render/Utf8.h"

namespace Blendora::Game::Art {

bool ArtText::DrawCentred(PixelCanvas& canvas, std::string_view utf8, glm::vec2 centre, float pixelSize,
                          const Colour& colour) {
    auto font = engine::Font::bold(std::max(6, static_cast<int>(std::lround(pixelSize))));
    if (!font) {
        engine::Log::warning("[ArtText] The bold font is missing; text is left out of the generated art.");
        return false;
    }
    const std::u32string text = engine::utf8::decode(utf8);
    float capHeight = 0.0f;
    // The tallest rise above the baseline stands for the line's height. With a rise of 14 and
    // centre.y at 110 the baseline is 117, so the glyph tops reach 103.
    for (char32_t c : text) capHeight = std::max(capHeight, font->metrics(c).bearingY);
    float penX = centre.x - font->measure(utf8) / 2.0f;
    const float baseline = centre.y + capHeight / 2.0f;
    char32_t previous = 0;
    for (char32_t c : text) {
        if (previous) penX += font->kerning(previous, c);
        const engine::GlyphMetrics& m = font->metrics(c);
        const engine::RectI rect = font->atlasRect(c);
        // A character without pixels, such as a space, draws nothing but still moves the pen.
        if (!rect.empty()) {
            const engine::Image& page = font->atlasOf(c)->image();
            engine::Image glyph(rect.width, rect.height);
            for (int y = 0; y < rect.height; ++y)
                for (int x = 0; x < rect.width; ++x) {
                    const uint8_t coverage = page.pixel(rect.x + x, rect.y + y).a;
                    engine::Rgba8 px = colour.rgba8();
                    // The atlas alpha is the glyph's coverage; it scales the colour's own alpha,
                    // while red, green and blue stay whole.
                    px.a = static_cast<uint8_t>(coverage * colour.a);
                    glyph.setPixel(x, y, px);
                }
            canvas.draw(glyph, static_cast<int>(std::lround(penX + m.bearingX)),
                        static_cast<int>(std::lround(baseline - m.bearingY)));
        }
        penX += m.advance;
        previous = c;
    }
    return true;
}

}  // namespace Blendora::Game::Art
