/*
 * Lays out UTF-8 text along one baseline, adding a textured quad for each glyph that has an atlas
 * rectangle and moving the pen by kerning and advance.
 */
#include "engine/render/TextRun.h"

#include "engine/render/Utf8.h"

namespace engine {

RectF addTextRun(DrawList& list, Font& font, std::string_view text, float x, float baseline, Rgba8 color) {
    float pen = x;
    char32_t previous = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        const char32_t cp = utf8::next(text, pos);
        if (previous != 0) pen += font.kerning(previous, cp);
        const GlyphMetrics& m = font.metrics(cp);
        const RectI rect = font.atlasRect(cp);
        // A glyph without a rectangle adds no quad but still advances the pen.
        if (!rect.empty()) {
            const RectF quad{pen + m.bearingX, baseline - m.bearingY, static_cast<float>(rect.width),
                             static_cast<float>(rect.height)};
            const auto& page = font.atlasOf(cp);
            list.addQuad(quad, page->uvOf(rect), color, page);
        }
        pen += m.advance;
        previous = cp;
    }
    // Empty text gives zero width at full line height.
    return {x, baseline - font.ascent(), pen - x, font.ascent() + font.descent()};
}

}  // namespace engine
