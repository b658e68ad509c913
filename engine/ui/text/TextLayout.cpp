/*
 * Turns styled spans into positioned glyphs. The spans become one flat list of items with advances
 * in canvas units, the items are broken into lines held as index ranges, lines past the box are
 * flagged and perhaps cut or given an ellipsis, and last the glyphs are placed. The steps share
 * the item list and change it in place (a soft hyphen turns into a dash, an ellipsis is inserted),
 * so line widths and heights are measured again before placing.
 */
#include "engine/ui/text/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine::ui {
namespace {

constexpr char32_t kEllipsis = U'\u2026';
// A place a long word may break at, with a hyphen; drawn only where the line breaks.
constexpr char32_t kSoftHyphen = U'\u00AD';

struct Item {
    char32_t cp;
    float size;
    FontStyle style;
    Color color;
    bool colorTagged;
    float advance;  // including kerning to the next item of the same font
};

// Fonts are measured at size 64, so text of size 32 uses half of each measured value.
float scaleOf(float size) { return size / static_cast<float>(TextLayout::kMeasureSize); }

float advanceOf(char32_t cp, float size, FontStyle style) {
    Font* f = TextLayout::measureFont(style);
    // Newlines and soft hyphens take no room. Without a font everything has zero width, so nothing
    // wraps.
    if (!f || cp == U'\n' || cp == kSoftHyphen) return 0.f;
    return f->metrics(cp).advance * scaleOf(size);
}

float lineHeightOf(float size, FontStyle style) {
    Font* f = TextLayout::measureFont(style);
    // Without a font the size itself serves as the height, so lines still stack instead of falling
    // on one another.
    return f ? f->lineHeight() * scaleOf(size) : size;
}

float ascentOf(float size, FontStyle style) {
    Font* f = TextLayout::measureFont(style);
    return f ? f->ascent() * scaleOf(size) : size * 0.8f;
}

bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u00A0'; }

// Resolves each span against the settings: a tag's value wins, and a span that is not bold keeps
// the settings' style, so bold settings stay bold throughout.
std::vector<Item> itemsOf(const std::vector<TextSpan>& spans, const TextSettings& s) {
    std::vector<Item> items;
    for (const TextSpan& span : spans) {
        FontStyle style = span.bold ? FontStyle::Bold : s.style;
        float size = span.size.value_or(s.fontSize);
        Color color = span.color.value_or(s.color);
        for (char32_t cp : span.text) {
            // Dropped so that a CR LF pair counts as one line break.
            if (cp == U'\r') continue;
            items.push_back({cp, size, style, color, span.color.has_value(), advanceOf(cp, size, style)});
        }
    }
    // Kerning between neighbours drawn with the same font.
    for (size_t i = 0; i + 1 < items.size(); ++i) {
        const Item& a = items[i];
        const Item& b = items[i + 1];
        if (a.style != b.style || a.size != b.size || a.cp == U'\n') continue;
        if (Font* f = TextLayout::measureFont(a.style)) items[i].advance += f->kerning(a.cp, b.cp) * scaleOf(a.size);
    }
    return items;
}

// Width of items [from, to) without trailing blanks.
float widthOf(const std::vector<Item>& items, size_t from, size_t to) {
    while (to > from && isSpace(items[to - 1].cp)) --to;
    float w = 0.f;
    for (size_t i = from; i < to; ++i) w += items[i].advance;
    return w;
}

struct Line {
    size_t from, to;  // items, to exclusive, without the break's blanks and newline
};

}  // namespace

Font* TextLayout::measureFont(FontStyle style) {
    // Loaded on first use and kept by these statics, so the returned pointer is not the caller's
    // to free. A failed load leaves the slot empty and is tried again on the next call.
    static std::shared_ptr<Font> regular, bold;
    std::shared_ptr<Font>& f = style == FontStyle::Bold ? bold : regular;
    if (!f) f = Font::get(style, kMeasureSize);
    return f.get();
}

// Adds up bare advances without kerning, so the result can differ a little from the line width
// that layout() finds for the same text.
float TextLayout::measure(std::u32string_view text, float size, FontStyle style) {
    float w = 0.f;
    for (char32_t cp : text) w += advanceOf(cp, size, style);
    return w;
}

TextLayoutResult TextLayout::layout(const std::vector<TextSpan>& spans, const TextSettings& s) {
    TextLayoutResult out;
    std::vector<Item> items = itemsOf(spans, s);
    bool limitWidth = s.maxWidth > 0.f;

    // Break into lines.
    std::vector<Line> lines;
    const size_t n = items.size();
    size_t start = 0;
    // One pass per line. Text that ends in a newline goes round once more and gets an empty last
    // line; empty text gets one empty line.
    while (true) {
        float width = 0.f;
        size_t lastBreak = std::string::npos;   // a blank we may break at
        size_t lastHyphen = std::string::npos;  // a soft hyphen whose dash still fits the line
        size_t i = start;
        bool hardBreak = false, wrapped = false;
        for (; i < n; ++i) {
            const Item& it = items[i];
            if (it.cp == U'\n') {
                hardBreak = true;
                break;
            }
            // A blank never causes a wrap; it may hang over the edge, since widthOf() leaves
            // trailing blanks out.
            if (isSpace(it.cp)) {
                lastBreak = i;
                width += it.advance;
                continue;
            }
            if (it.cp == kSoftHyphen) {
                if (!limitWidth || width + advanceOf(U'-', it.size, it.style) <= s.maxWidth + 0.01f) lastHyphen = i;
                continue;
            }
            // Requiring i > start puts at least one item on a line, so the loop advances even when
            // a single letter is wider than the box. The 0.01 absorbs float rounding.
            if (s.wrap && limitWidth && i > start && width + it.advance > s.maxWidth + 0.01f) {
                wrapped = true;
                break;
            }
            width += it.advance;
        }
        size_t end = n, next = n;
        if (hardBreak) {
            end = i;
            next = i + 1;
        } else if (wrapped) {
            // A blank at the very start is no use as a break: the line would come out empty.
            const bool blank = lastBreak != std::string::npos && lastBreak > start;
            const bool hyphen = lastHyphen != std::string::npos && lastHyphen > start;
            // The later of the two break places wins, as it fills the line further.
            if (hyphen && (!blank || lastHyphen > lastBreak)) {
                // The line ends on a dash where the word was allowed to break.
                Item& dash = items[lastHyphen];
                // The item is rewritten for good, so it is measured and drawn as a dash from here
                // on. Soft hyphens left alone are skipped when the glyphs are placed.
                dash.cp = U'-';
                dash.advance = advanceOf(U'-', dash.size, dash.style);
                end = lastHyphen + 1;
                next = lastHyphen + 1;
            } else if (blank) {
                // With letters and blanks 10 wide and a box of 40, "ab cd" overflows at d; the
                // line ends before the blank at index 2 and the next one starts at c, index 3.
                end = lastBreak;
                next = lastBreak + 1;
            } else {
                end = i;
                next = i;
                out.wordSplit = true;
            }
        }
        lines.push_back({start, end});
        if (!hardBreak && !wrapped) break;
        start = next;
        // Blanks after a wrap do not start the next line.
        if (wrapped) {
            while (start < n && isSpace(items[start].cp)) ++start;
            if (start >= n) break;
        }
    }

    // Line heights.
    auto lineMetrics = [&](const Line& l, float& height, float& ascent) {
        height = 0.f;
        ascent = 0.f;
        FontStyle style = s.style;
        float size = s.fontSize;
        if (l.from < l.to) {
            for (size_t i = l.from; i < l.to; ++i) {
                height = std::max(height, lineHeightOf(items[i].size, items[i].style));
                ascent = std::max(ascent, ascentOf(items[i].size, items[i].style));
            }
        } else {
            // An empty line has no items to measure, so it takes the style of the item it starts
            // at (its own newline), else of the last item, else of the settings.
            if (l.from < items.size()) {
                style = items[l.from].style;
                size = items[l.from].size;
            } else if (!items.empty()) {
                style = items.back().style;
                size = items.back().size;
            }
            height = lineHeightOf(size, style);
            ascent = ascentOf(size, style);
        }
        // The ascent is left unscaled, so extra line spacing goes below the text and the first
        // baseline does not move.
        height *= s.lineSpacing;
    };

    bool limitHeight = s.maxHeight > 0.f;
    float total = 0.f;
    size_t keep = lines.size();
    for (size_t li = 0; li < lines.size(); ++li) {
        float h, a;
        lineMetrics(lines[li], h, a);
        if (limitHeight && total + h > s.maxHeight + 0.01f) {
            out.overflowsHeight = true;
            if (keep == lines.size()) keep = std::max<size_t>(1, li);
        }
        total += h;
        if (limitWidth && widthOf(items, lines[li].from, lines[li].to) > s.maxWidth + 0.01f) out.overflowsWidth = true;
    }

    bool cut = s.overflow != TextOverflow::Overflow;
    if (cut && keep < lines.size()) {
        lines.resize(keep);
        out.truncated = true;
    }
    if (s.overflow == TextOverflow::Ellipsis && !lines.empty()) {
        Line& last = lines.back();
        bool tooWide = limitWidth && widthOf(items, last.from, last.to) > s.maxWidth + 0.01f;
        if (out.truncated || tooWide) {
            // The dots copy size, style and colour from the last item of the line, or from the
            // settings when there is no item to copy.
            size_t ref = last.to > last.from ? last.to - 1 : last.from;
            Item dots = ref < items.size() ? items[ref] : Item{0, s.fontSize, s.style, s.color, false, 0.f};
            dots.cp = kEllipsis;
            dots.advance = advanceOf(kEllipsis, dots.size, dots.style);
            // Drops items until the dots fit, possibly all of them. With letters 20 wide, dots 30
            // and a box of 100, four letters need 110, so three stay.
            while (last.to > last.from &&
                   (isSpace(items[last.to - 1].cp) ||
                    (limitWidth && widthOf(items, last.from, last.to) + dots.advance > s.maxWidth + 0.01f)))
                --last.to;
            // The dots replace the rest: put them in the item list right after the kept part.
            items.insert(items.begin() + static_cast<std::ptrdiff_t>(last.to), dots);
            // Inserting shifts just the items behind this line. No remaining line refers to those,
            // so the other index ranges still hold.
            last.to += 1;
            out.truncated = true;
        }
    }

    // Place the glyphs.
    float blockHeight = 0.f;
    std::vector<float> heights, ascents;
    for (const Line& l : lines) {
        float h, a;
        lineMetrics(l, h, a);
        heights.push_back(h);
        ascents.push_back(a);
        blockHeight += h;
    }
    float boxHeight = limitHeight ? s.maxHeight : blockHeight;
    float boxWidth = limitWidth ? s.maxWidth : 0.f;
    float maxLine = 0.f;
    for (const Line& l : lines) maxLine = std::max(maxLine, widthOf(items, l.from, l.to));
    // Without a width limit the widest line acts as the box, so shorter lines are aligned against
    // it.
    if (!limitWidth) boxWidth = maxLine;
    // Spare height moves the block down: box 100, block 60 and factor 0.5 give a top of -20. A
    // block taller than the box turns the sign and rises above the top instead.
    float top = -(boxHeight - blockHeight) * anchorVerticalFactorFromTop(s.alignment);
    float hAlign = anchorHorizontalFactor(s.alignment);
    float y = top;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        LaidLine laid;
        laid.firstGlyph = out.glyphs.size();
        laid.width = widthOf(items, l.from, l.to);
        laid.height = heights[li];
        laid.baseline = y - ascents[li];
        float x = (boxWidth - laid.width) * hAlign;
        // Trailing blanks within the range still become glyphs, though laid.width leaves them out.
        for (size_t i = l.from; i < l.to; ++i) {
            const Item& it = items[i];
            if (it.cp == kSoftHyphen) continue;
            out.glyphs.push_back({it.cp, {x, laid.baseline}, it.advance, it.size, it.style, it.color, it.colorTagged});
            x += it.advance;
        }
        laid.glyphCount = out.glyphs.size() - laid.firstGlyph;
        out.lines.push_back(laid);
        y -= heights[li];
    }
    out.size = {maxLine, blockHeight};
    return out;
}

}  // namespace engine::ui
