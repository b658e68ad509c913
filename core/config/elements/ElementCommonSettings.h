#pragma once
// Settings every element kind has: texts, prices and what it does when consumed.
#include <string>

#include "core/config/elements/ConsumableSettings.h"
#include "core/config/elements/CurrencySettings.h"

namespace Blendora::Core::Configs::Elements {

struct ElementCommonSettings {
    bool Expanded = false;  // editor fold-out; the game never reads it
    std::string Description;
    Elements::CurrencySettings SplitCostSettings;
    Elements::CurrencySettings SellCostSettings;
    Elements::CurrencySettings UnlockCostSettings;
    std::string Name;
    // The icon template's resource path (the template carries the icon component).
    std::string Icon;
    bool IsConsumable = false;
    Elements::ConsumableSettings ConsumableSettings;
};

}  // namespace Blendora::Core::Configs::Elements
