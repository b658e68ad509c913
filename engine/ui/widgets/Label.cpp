/*
 * Turns a string into glyph quads through three caches: the parsed spans, the laid-out text and
 * the preferred size. Setters change a field and raise a stamp; the layout and the preferred size
 * remember the stamp they were built at, so stale results are redone on the next read. The spans
 * have their own valid flag. Layout works in canvas units and the preferred height is measured at
 * the current width, so the width must be settled first. Drawing reads the cached layout and picks
 * fonts by pixel size.
 */
#include "engine/ui/widgets/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Utf8.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/layout/LayoutRebuilder.h"

namespace engine::ui {

// A size of zero or less falls back to 32, since setFontSize also refuses such values.
Label::Label(std::string text, float fontSize, FontStyle style)
    : _text(std::move(text)), _fontSize(fontSize > 0.f ? fontSize : 32.f), _style(style) {}

// Raising the stamp makes the cached layout and preferred sizes stale without clearing them. A
// setter that alters anything measured must end here, or the old result is served again.
void Label::changed() {
    ++_stamp;
    LayoutRebuilder::markDirty();
}

Label& Label::setText(std::string text) {
    if (text == _text) return *this;
    _text = std::move(text);
    // The spans depend only on the text and the rich-text flag, so just those two setters drop
    // them; a new size or alignment reuses the parse.
    _spansValid = false;
    changed();
    return *this;
}
Label& Label::setFontSize(float size) {
    if (size > 0.f && size != _fontSize) {
        _fontSize = size;
        changed();
    }
    return *this;
}
Label& Label::setFontStyle(FontStyle style) {
    _style = style;
    changed();
    return *this;
}
Label& Label::setAlignment(TextAnchor alignment) {
    _alignment = alignment;
    changed();
    return *this;
}
Label& Label::setWrapping(bool wrap) {
    _wrap = wrap;
    changed();
    return *this;
}
Label& Label::setOverflow(TextOverflow overflow) {
    _overflow = overflow;
    changed();
    return *this;
}
Label& Label::setRichText(bool value) {
    _richText = value;
    _spansValid = false;
    changed();
    return *this;
}
Label& Label::setLineSpacing(float multiplier) {
    if (multiplier > 0.f) _lineSpacing = multiplier;
    changed();
    return *this;
}
Label& Label::setMargins(Padding margins) {
    _margins = margins;
    changed();
    return *this;
}
Label& Label::setAutoSize(bool enabled) {
    _autoSize = enabled;
    changed();
    return *this;
}
Label& Label::setAutoSize(float minSize, float maxSize) {
    // Puts the limits in order and keeps both at 1 or more: (40, 20) gives 20 and 20, (0, 30)
    // gives 1 and 30.
    _sizeMin = std::max(1.f, std::min(minSize, maxSize));
    _sizeMax = std::max(_sizeMin, maxSize);
    _autoSize = true;
    changed();
    return *this;
}

std::string Label::plainText() const { return RichText::strip(_richText ? _text : std::string()); }

glm::vec2 Label::contentBox() const {
    glm::vec2 s = rect().rectSize();
    return {std::max(0.f, s.x - _margins.horizontal()), std::max(0.f, s.y - _margins.vertical())};
}

TextSettings Label::settingsFor(float size, glm::vec2 box, bool wrap) const {
    TextSettings t;
    t.fontSize = size;
    t.style = _style;
    t.color = Color::white();  // the label's colour multiplies at draw time
    t.wrap = wrap;
    t.maxWidth = box.x;
    t.maxHeight = box.y;
    t.alignment = _alignment;
    t.overflow = _overflow;
    t.lineSpacing = _lineSpacing;
    return t;
}

// The returned reference points into the cache, so a later call after a change or resize
// overwrites what it shows.
const TextLayoutResult& Label::textLayout() const {
    if (!_spansValid) {
        _spans = _richText ? RichText::parse(_text) : RichText::parse(_text, false);
        _spansValid = true;
    }
    glm::vec2 box = contentBox();
    // The box is compared as well as the stamp, because a resized rectangle does not raise the
    // stamp.
    if (_layoutStamp == _stamp && _layoutBox == box) return _layout;
    // A box with no room yet (before layout) measures as unbounded.
    glm::vec2 bounds(box.x > 0.f ? box.x : 0.f, box.y > 0.f ? box.y : 0.f);
    float size = _fontSize;
    if (_autoSize) {
        auto fitsAt = [&](float s) {
            TextSettings t = settingsFor(s, bounds, _wrap);
            // Trials are laid out uncut, so the fit is judged on the whole text.
            t.overflow = TextOverflow::Overflow;
            return TextLayout::layout(_spans, t).fits();
        };
        if (fitsAt(_sizeMax)) {
            size = _sizeMax;
        } else {
            // The largest whole size that fits; the minimum when none does.
            int lo = static_cast<int>(std::ceil(_sizeMin)), hi = static_cast<int>(std::floor(_sizeMax));
            float best = _sizeMin;
            // A binary search, relying on smaller sizes fitting whenever a larger one does. From
            // 10 to 72 the first try is 41; a fit moves lo to 42, a miss moves hi to 40.
            while (lo <= hi) {
                int mid = (lo + hi) / 2;
                if (fitsAt(static_cast<float>(mid))) {
                    best = static_cast<float>(mid);
                    lo = mid + 1;
                } else {
                    hi = mid - 1;
                }
            }
            size = best;
        }
    }
    _layout = TextLayout::layout(_spans, settingsFor(size, bounds, _wrap));
    _layoutSize = size;
    _layoutBox = box;
    _layoutStamp = _stamp;
    return _layout;
}

float Label::fontSizeUsed() const {
    textLayout();
    return _layoutSize;
}

void Label::calculateLayoutInputHorizontal() {
    // Called only to refresh the spans; the layout it returns is not used here.
    if (!_spansValid) textLayout();
    if (_preferredWidthStamp == _stamp) return;  // measuring is the costly part of layout
    _preferredWidthStamp = _stamp;
    // Measured unwrapped and, with auto-size, at the largest size, so the preferred width does not
    // depend on the current rectangle.
    TextSettings t = settingsFor(_autoSize ? _sizeMax : _fontSize, {0.f, 0.f}, false);
    t.overflow = TextOverflow::Overflow;
    _preferred.x = TextLayout::layout(_spans, t).size.x + _margins.horizontal();
}

void Label::calculateLayoutInputVertical() {
    if (!_spansValid) textLayout();
    float width = contentBox().x;
    // Wrapping makes the height depend on the width, so a new width forces a new measurement even
    // when the stamp is unchanged.
    if (_preferredHeightStamp == _stamp && _preferredHeightFor == width) return;
    _preferredHeightStamp = _stamp;
    _preferredHeightFor = width;
    TextSettings t = settingsFor(_autoSize ? _sizeMax : _fontSize, {width, 0.f}, _wrap);
    t.overflow = TextOverflow::Overflow;
    _preferred.y = TextLayout::layout(_spans, t).size.y + _margins.vertical();
}

void Label::populate(DrawContext& ctx) {
    const TextLayoutResult& laid = textLayout();
    if (laid.glyphs.empty()) return;
    const Rect& r = ctx.rect();
    glm::vec2 origin(r.x + _margins.left, r.yMax() - _margins.top);  // the box's upper-left corner
    float pixelScale = ctx.pixelScale().y;
    Color base = drawColor();
    // One font per style and pixel size; the same for consecutive glyphs.
    std::shared_ptr<Font> font;
    FontStyle fontStyle = FontStyle::Regular;
    int fontPixels = 0;
    for (const LaidGlyph& g : laid.glyphs) {
        if (g.codepoint == U' ' || g.codepoint == U'\t' || g.codepoint == U'\n') continue;
        // A 32-unit glyph at a pixel scale of 1.5 asks for a 48-pixel font.
        int px = std::clamp(static_cast<int>(std::lround(g.size * pixelScale)), 1, 512);
        if (!font || px != fontPixels || g.style != fontStyle) {
            font = Font::get(g.style, px);
            fontPixels = px;
            fontStyle = g.style;
        }
        if (!font) continue;
        const GlyphMetrics& m = font->metrics(g.codepoint);
        if (m.width <= 0 || m.height <= 0) continue;
        RectI atlasRect = font->atlasRect(g.codepoint);
        glm::vec2 pen = ctx.toPixels(origin + g.pen);
        // Rounding puts the quad on whole pixels, at the same size as its atlas rectangle, which
        // keeps the glyph sharp.
        float x = std::round(pen.x + m.bearingX);
        float y = std::round(pen.y - m.bearingY);
        RectF quad{x, y, static_cast<float>(m.width), static_cast<float>(m.height)};
        // A colour tag replaces the label's colour; the label's alpha and tint still apply.
        Color c0 = g.colorTagged ? Color(g.color.r * _tint.r, g.color.g * _tint.g, g.color.b * _tint.b,
                                         g.color.a * base.a)
                                 : base;
        Rgba8 c = ctx.finalColor(c0);
        if (c.a == 0) continue;
        const auto& page = font->atlasOf(g.codepoint);
        ctx.list().addQuad(quad, page->uvOf(atlasRect), c, page);
    }
}

}  // namespace engine::ui
