#pragma once
// Colour texts of the catalogue: HTML-style hex after "#" with 3, 4, 6 or 8 digits.
#include <glm/glm.hpp>
#include <optional>
#include <string_view>

namespace Halvane::MorbleMixer3D {

class MorbleColorParser {
public:
    // "#rgb", "#rgba", "#rrggbb" or "#rrggbbaa"; nothing for any other text.
    static std::optional<glm::vec4> TryParseHtmlColor(std::string_view text);
    // The catalogue's primary1/primary2 text (hex without "#"). Unreadable text gives white and
    // logs "Cannot parse color #<text>".
    static glm::vec4 ParseCatalogColor(std::string_view hexWithoutHash);
};

}  // namespace Halvane::MorbleMixer3D
