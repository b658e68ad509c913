/*
 * Reads hex colour texts into RGBA floats from 0 to 1. The catalogue entry point puts back the "#"
 * its texts lack, runs the strict parser and turns a refusal into white plus a warning.
 */
#include "mixer/catalog/MorbleColorParser.h"

#include <string>

#include "engine/log/Log.h"

namespace Halvane::MorbleMixer3D {

namespace {
int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::optional<glm::vec4> MorbleColorParser::TryParseHtmlColor(std::string_view text) {
    if (text.empty() || text[0] != '#') return std::nullopt;
    text.remove_prefix(1);
    const size_t n = text.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
    for (char c : text)
        if (Hex(c) < 0) return std::nullopt;
    glm::vec4 color(1.f);
    const bool shortForm = n <= 4;
    const size_t channels = shortForm ? n : n / 2;
    for (size_t i = 0; i < channels; ++i) {
        // A short digit stands for itself doubled, and 17 is 16 + 1: "8" gives 136, just as "88"
        // does. Channels the text leaves out keep the 1 set above, so "#rgb" and "#rrggbb" come
        // out opaque.
        const int value = shortForm ? Hex(text[i]) * 17 : Hex(text[2 * i]) * 16 + Hex(text[2 * i + 1]);
        color[static_cast<int>(i)] = static_cast<float>(value) / 255.f;
    }
    return color;
}

glm::vec4 MorbleColorParser::ParseCatalogColor(std::string_view hexWithoutHash) {
    std::string text = "#";
    text.append(hexWithoutHash);
    if (const auto color = TryParseHtmlColor(text)) return *color;
    engine::Log::warning("[MorbleFactory] Cannot parse color " + text);
    return glm::vec4(1.f);
}

}  // namespace Halvane::MorbleMixer3D
