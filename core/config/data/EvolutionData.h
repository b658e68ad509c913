#pragma once
// One evolution chain: merging two equal elements gives the next kind of Chain; the last
// kind cannot merge. Equal to another chain with the same id.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/config/elements/ElementConfig.h"

namespace Blendora::Core::Configs::Data {

class EvolutionData {
public:
    EvolutionData() = default;
    EvolutionData(std::string guid, std::string name, std::string description, bool discovered)
        : Id(std::move(guid)), Name(std::move(name)), Description(std::move(description)), Discovered(discovered) {}

    std::string Id;
    std::string Name;
    std::string Description;
    bool Discovered = false;  // the whole chain is known from the start
    std::vector<Elements::ElementConfigPtr> Chain;  // lowest first

    // Whether the chain holds this very kind.
    bool Contains(const Elements::ElementConfig* element) const;

    bool operator==(const EvolutionData& other) const { return this == &other || Id == other.Id; }
    // The id's text hash; 0 for no id.
    std::size_t GetHashCode() const;
};

using EvolutionDataPtr = std::shared_ptr<EvolutionData>;

}  // namespace Blendora::Core::Configs::Data
