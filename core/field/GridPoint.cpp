/*
 * Gives a board cell its hash, text and JSON forms.
 */
#include "core/field/GridPoint.h"

#include <nlohmann/json.hpp>

#include "core/field/SavedJson.h"

namespace Blendora::Core::FieldElements {

std::int32_t GridPoint::GetHashCode() const {
    // Unsigned arithmetic wraps, where signed overflow would be undefined. For (2, 3), 2 * 397 is
    // 794, and 794 ^ 3 gives 793.
    const std::uint32_t h = static_cast<std::uint32_t>(_x) * 397u ^ static_cast<std::uint32_t>(_y);
    return static_cast<std::int32_t>(h);
}

std::string GridPoint::ToString() const {
    return "(Row: " + std::to_string(_x) + ", Column: " + std::to_string(_y) + ")";
}

nlohmann::ordered_json GridPoint::ToJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["X"] = _x;
    json["Y"] = _y;
    return json;
}

std::optional<GridPoint> GridPoint::FromJson(const nlohmann::ordered_json& json) {
    if (!json.is_object()) return std::nullopt;
    // Starting values for missing members: an empty object yields (0, 0), a real cell, not
    // Default.
    std::int32_t x = 0;
    std::int32_t y = 0;
    if (!SavedJson::Read(json, "X", x) || !SavedJson::Read(json, "Y", y)) return std::nullopt;
    return GridPoint(x, y);
}

}  // namespace Blendora::Core::FieldElements
