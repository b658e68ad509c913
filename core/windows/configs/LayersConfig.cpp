/*
 * Turns the layers document into a list of LayerParameters in document order. Load fetches the
 * JSON and hands it to FromJson, which rejects a bad outer shape but tolerates bad entries,
 * passing numeric orders through orderOf.
 */
#include "core/windows/configs/LayersConfig.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/log/Log.h"
#include "engine/resources/Resources.h"

namespace Blendora::Core::Configs::Windows {

namespace {

// Truncated toward zero and held inside the int range (an out-of-range cast would be undefined).
int orderOf(const nlohmann::json& value) {
    constexpr double low = std::numeric_limits<int>::min();
    constexpr double high = std::numeric_limits<int>::max();
    double order = 0;
    // Tested before is_number_integer, which is also true for unsigned values; 3000000000 is read
    // as unsigned and later clamped to 2147483647.
    if (value.is_number_unsigned())
        order = static_cast<double>(value.get<std::uint64_t>());
    else if (value.is_number_integer())
        order = static_cast<double>(value.get<std::int64_t>());
    else
        order = value.get<double>();
    // NaN passes through clamp unchanged, and casting it to int would be undefined.
    if (std::isnan(order)) return 0;
    return static_cast<int>(std::clamp(std::trunc(order), low, high));
}

}  // namespace

std::optional<LayersConfig> LayersConfig::FromJson(const nlohmann::json& json) {
    // The contains check must come first, as const operator[] on a missing key is undefined.
    if (!json.is_object() || !json.contains("Layers") || !json["Layers"].is_array()) {
        engine::Log::error("[LayersConfig] The layers config has no \"Layers\" list.");
        return std::nullopt;
    }
    LayersConfig config;
    for (const auto& item : json["Layers"]) {
        if (!item.is_object()) {
            engine::Log::warning("[LayersConfig] Skipped a layer entry that is not an object.");
            continue;
        }
        LayerParameters layer;
        // A Name of the wrong type is treated like a missing one.
        if (auto it = item.find("Name"); it != item.end() && it->is_string()) layer.Name = it->get<std::string>();
        if (auto it = item.find("Order"); it != item.end() && it->is_number()) layer.Order = orderOf(*it);
        config.Layers.push_back(std::move(layer));
    }
    return config;
}

std::optional<LayersConfig> LayersConfig::Load(std::string_view resourcePath) {
    auto json = engine::Resources::loadJson(resourcePath);
    if (!json) return std::nullopt;
    return FromJson(*json);
}

}  // namespace Blendora::Core::Configs::Windows
