/*
 * Converts colours between hex text, floats and bytes, and blends them channel by channel.
 */
#include "engine/ui/Color.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log/Log.h"

namespace engine::ui {
namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Clamping comes first because a value past 255 would wrap in the cast; 0.5 becomes 127.5 and
// rounds to 128.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

}  // namespace

std::optional<Color> Color::parseHex(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) return std::nullopt;
    // Alpha starts at 255, so six digits give an opaque colour.
    uint8_t bytes[4] = {0, 0, 0, 255};
    // The length is 6 or 8 here, so reading i + 1 stays in range.
    for (size_t i = 0; i < text.size(); i += 2) {
        int hi = hexDigit(text[i]), lo = hexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return rgba8(bytes[0], bytes[1], bytes[2], bytes[3]);
}

Color Color::hex(std::string_view text) {
    if (auto c = parseHex(text)) return *c;
    Log::warning("[Color] Not a colour: '" + std::string(text) + "'.");
    return {1.f, 0.f, 1.f, 1.f};
}

Rgba8 Color::toRgba8() const { return {toByte(r), toByte(g), toByte(b), toByte(a)}; }

// k is not clamped: an ease that overshoots gives channels outside 0..1, which toRgba8 cuts back.
Color Color::lerp(const Color& f, const Color& t, float k) {
    return {f.r + (t.r - f.r) * k, f.g + (t.g - f.g) * k, f.b + (t.b - f.b) * k, f.a + (t.a - f.a) * k};
}

}  // namespace engine::ui
