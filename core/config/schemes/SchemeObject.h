#pragma once
// The scheme asset. Its chains, in order, are every element kind the level knows.
#include <memory>
#include <vector>

#include "core/config/schemes/SchemeData.h"

namespace Blendora::Core::Schemes {

struct SchemeObject {
    std::shared_ptr<Data::SchemeData> SchemeData;

    // The chains; null when the asset has no data.
    const std::vector<Configs::Data::EvolutionDataPtr>* Evolution() const {
        return SchemeData ? &SchemeData->EvolutionsData : nullptr;
    }
};

}  // namespace Blendora::Core::Schemes
