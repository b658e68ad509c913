#pragma once
// The window layers, as the asset "Configs/Windows/LayersConfig" lists them:
//   {"Layers": [{"Name": "Main", "Order": 0}, {"Name": "Popup", "Order": 1}]}
// A missing "Name" reads as the empty text and a missing "Order" as 0; an entry that is not an
// object is skipped with a warning.
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>
#include <vector>

#include "core/windows/configs/LayerParameters.h"

namespace Blendora::Core::Configs::Windows {

struct LayersConfig {
    std::vector<LayerParameters> Layers;

    // Nothing (logged) when the document is not an object with a "Layers" array.
    static std::optional<LayersConfig> FromJson(const nlohmann::json& json);
    // Nothing (logged by the resource store or here) when missing or malformed.
    static std::optional<LayersConfig> Load(std::string_view resourcePath);
};

}  // namespace Blendora::Core::Configs::Windows
