#pragma once
// The saved evolution progress: one entry per chain.
#include <vector>

#include "core/field/EvolutionProgressData.h"

namespace Blendora::Core::Evolutions {

class IEvolutionsProgressData {
public:
    virtual ~IEvolutionsProgressData() = default;
    virtual const std::vector<EvolutionProgressData>& EvolutionsProgress() const = 0;
};

}  // namespace Blendora::Core::Evolutions
