#pragma once
// Currency icons of the info panel; the first entry of a currency gives its icon.
#include <vector>

#include "core/config/icons/IconParameters.h"

namespace Blendora::Core::Configs::Icons {

struct GameIconsConfig {
    std::vector<IconParameters> InfoPanelCurrencyIcons;
};

}  // namespace Blendora::Core::Configs::Icons
