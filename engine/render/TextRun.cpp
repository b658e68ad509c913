#include "engine/render/TextRun.h"

#include "engine/render/Utf8.h"

namespace engine {

RectF addTextRun(DrawList& list, Font& font, std::string_view text, float x, float baseline, Rgba8 color) {
    // Place every glyph first: placing one may grow the atlas, which changes every uv.
    for (size_t scan = 0; scan < text.size();) font.metrics(utf8::next(text, scan));
    float pen = x;
    char32_t previous = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        const char32_t cp = utf8::next(text, pos);
        if (previous != 0) pen += font.kerning(previous, cp);
        const GlyphMetrics& m = font.metrics(cp);
        const RectI rect = font.atlasRect(cp);
        if (!rect.empty()) {
            const RectF quad{pen + m.bearingX, baseline - m.bearingY, static_cast<float>(rect.width),
                             static_cast<float>(rect.height)};
            list.addQuad(quad, font.atlas()->uvOf(rect), color, font.atlas());
        }
        pen += m.advance;
        previous = cp;
    }
    return {x, baseline - font.ascent(), pen - x, font.ascent() + font.descent()};
}

}  // namespace engine
