#pragma once
// An interface colour with float channels 0..1, so tints, fades and tweens multiply and
// blend without rounding; converted to bytes only when drawn.
#include <cstdint>
#include <optional>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/render/Image.h"

namespace engine::ui {

struct Color {
    float r = 1.f;
    float g = 1.f;
    float b = 1.f;
    float a = 1.f;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.f) : r(red), g(green), b(blue), a(alpha) {}

    // "#RRGGBB" or "#RRGGBBAA" (the '#' optional); magenta (logged) for anything else.
    static Color hex(std::string_view text);
    static std::optional<Color> parseHex(std::string_view text);
    static constexpr Color rgba8(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
    }
    static constexpr Color white() { return {1.f, 1.f, 1.f, 1.f}; }
    static constexpr Color black() { return {0.f, 0.f, 0.f, 1.f}; }
    static constexpr Color clear() { return {0.f, 0.f, 0.f, 0.f}; }

    Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
    Rgba8 toRgba8() const;
    glm::vec4 vec() const { return {r, g, b, a}; }
    static Color fromVec(glm::vec4 v) { return {v.x, v.y, v.z, v.w}; }
    static Color lerp(const Color& from, const Color& to, float t);

    Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    bool operator==(const Color&) const = default;
};

}  // namespace engine::ui
