/*
 * Tells whether a chain holds a kind, comparing addresses, not Ids, and hashes by Id so that equal
 * chains hash alike.
 */
#include "core/config/data/EvolutionData.h"

#include <functional>

namespace Blendora::Core::Configs::Data {

bool EvolutionData::Contains(const Elements::ElementConfig* element) const {
    for (const auto& kind : Chain)
        if (kind.get() == element) return true;
    return false;
}

std::size_t EvolutionData::GetHashCode() const {
    return Id.empty() ? 0 : std::hash<std::string>{}(Id);
}

}  // namespace Blendora::Core::Configs::Data
