#pragma once
// Draws one line of UTF-8 text as glyph quads from a font's atlas: no wrapping, no tags.
// The UI's labels do their own layout; this serves simple screens, tests and benches.
#include <string_view>

#include "engine/render/DrawList.h"
#include "engine/render/Font.h"

namespace engine {

// Pen starts at (x, baseline); returns the line's box (pen advance wide, ascent + descent
// tall, top at baseline - ascent).
RectF addTextRun(DrawList& list, Font& font, std::string_view utf8, float x, float baseline, Rgba8 color);

}  // namespace engine
