#pragma once
// Settings of a generator kind (times in seconds).
#include <cstdint>
#include <vector>

#include "core/config/elements/CurrencySettings.h"
#include "core/config/elements/GeneratableElement.h"

namespace Blendora::Core::Configs::Elements {

struct ElementGeneratorSettings {
    bool Expanded = false;          // editor fold-out
    std::int32_t Stack = 0;         // full loads over a limited generator's life: total = MaxDrop * Stack
    std::int32_t MinDrop = 0;       // charges released together
    std::int32_t MaxDrop = 0;       // most drops ready at once
    std::int32_t ChargeTime = 0;    // seconds per charge
    std::int32_t DropCount = 0;     // read by nothing
    CurrencySettings SkipChargeCostSettings;
    bool AdSkip = false;            // read by nothing
    bool Charged = false;           // a new one starts with MaxDrop ready
    std::int32_t EnergyCost = 0;    // read by nothing: a drop always costs one energy
    bool IsUnlimited = false;
    bool NeedOpen = false;          // a new one starts closed
    std::int32_t OpenTime = 0;
    CurrencySettings SkipOpenCostSettings;
    bool GenerateBlocked = false;   // drops come out locked
    std::vector<GeneratableElement> GenerateItems;
};

}  // namespace Blendora::Core::Configs::Elements
