#pragma once
// One window layer of the layers config: its sorting layer name and its place in the stack
// (higher orders are above). Equal when name and order are equal; ordered by order.
#include <string>

namespace Blendora::Core::Configs::Windows {

struct LayerParameters {
    std::string Name;
    int Order = 0;

    bool operator==(const LayerParameters& other) const { return Name == other.Name && Order == other.Order; }
    bool operator<(const LayerParameters& other) const { return Order < other.Order; }
};

}  // namespace Blendora::Core::Configs::Windows
