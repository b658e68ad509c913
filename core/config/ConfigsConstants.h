#pragma once
#include <string_view>

namespace Blendora::Core::Configs {

struct ConfigsConstants {
    // Resource path of the container asset that names every other config.
    static constexpr std::string_view ConfigsPath = "Configs/ConfigsContainer";
};

}  // namespace Blendora::Core::Configs
