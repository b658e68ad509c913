#pragma once
// Lays rich text out in a box: line breaks at spaces (a word longer than the line breaks
// between letters), alignment, and overflow past the bottom (kept, cut, or cut with an
// ellipsis). Measures with the game's fonts at a reference size and scales, so layout in
// canvas units does not depend on the screen's pixel density.
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Font.h"
#include "engine/ui/Color.h"
#include "engine/ui/Rect.h"
#include "engine/ui/text/RichText.h"

namespace engine::ui {

enum class TextOverflow { Overflow, Truncate, Ellipsis };

struct TextSettings {
    float fontSize = 32.f;
    FontStyle style = FontStyle::Regular;
    Color color = Color::white();
    bool wrap = true;
    // Box size in canvas units; a width of 0 or less means no limit, likewise the height.
    float maxWidth = 0.f;
    float maxHeight = 0.f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    TextOverflow overflow = TextOverflow::Overflow;
    float lineSpacing = 1.f;
};

struct LaidGlyph {
    char32_t codepoint = 0;
    // The pen on the baseline, relative to the box's upper-left corner (y up, so lines go
    // negative).
    glm::vec2 pen{0.f};
    float advance = 0.f;
    float size = 0.f;
    FontStyle style = FontStyle::Regular;
    Color color;
    bool colorTagged = false;  // a colour tag chose it (else the settings' colour)
};

struct LaidLine {
    size_t firstGlyph = 0;
    size_t glyphCount = 0;
    float width = 0.f;
    float height = 0.f;
    float baseline = 0.f;  // relative to the box top, negative
};

struct TextLayoutResult {
    std::vector<LaidGlyph> glyphs;
    std::vector<LaidLine> lines;
    // Width of the widest line and height of all lines.
    glm::vec2 size{0.f};
    bool wordSplit = false;        // a word had to break between letters
    bool overflowsWidth = false;   // a line is wider than the box
    bool overflowsHeight = false;  // the lines are taller than the box
    bool truncated = false;        // lines or letters were cut
    bool fits() const { return !wordSplit && !overflowsWidth && !overflowsHeight; }
};

class TextLayout {
public:
    static constexpr int kMeasureSize = 64;

    static TextLayoutResult layout(const std::vector<TextSpan>& spans, const TextSettings& settings);
    // The font used for measuring a style; null (logged by the font) when it cannot load.
    static Font* measureFont(FontStyle style);
    // Width of plain text on one line.
    static float measure(std::u32string_view text, float size, FontStyle style);
};

}  // namespace engine::ui
