#pragma once
// The fixed vocabulary of the 32 materials: keys (the enumeration names, which the backend's
// shared inventory uses), snake-case aliases accepted on input, English display names, families.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "roster/materials/LaborResourceType.h"

namespace Drevikon::Vozerud::Configs {

class LaborResourceRegistry {
public:
    // A key or alias in any case, an enumeration name in any case, or the decimal id of a
    // registry material. Anything else (empty text, "None", an id no material has) is
    // false with None.
    static bool TryGetType(std::string_view key, LaborResourceType& type);
    // The key; for a value outside the registry its number.
    static std::string ToKey(LaborResourceType type);
    static std::string GetDisplayName(LaborResourceType type);
    static LaborResourceFamily GetFamily(LaborResourceType type);
    static std::string GetFamilyDisplayName(LaborResourceFamily family);
    // In registry order; empty for a value outside 1 to 5.
    static std::vector<LaborResourceType> GetResourcesByFamily(LaborResourceFamily family);
    static std::span<const LaborResourceType> GetAllResources();
    static bool IsRegistered(LaborResourceType type);
};

}  // namespace Drevikon::Vozerud::Configs
