#pragma once
// The evolution scheme: the editor's graph (nodes and edges) beside the chains it made.
// Only the chains are read by the running game.
#include <memory>
#include <vector>

#include "core/config/data/EvolutionData.h"
#include "core/config/schemes/EdgeData.h"
#include "core/config/schemes/ElementNodeData.h"
#include "core/config/schemes/EvolutionNodeData.h"

namespace Blendora::Core::Schemes::Data {

struct SchemeData {
    std::vector<std::shared_ptr<ElementNodeData>> ElementsNodesData;
    std::vector<std::shared_ptr<EvolutionNodeData>> EvolutionsNodesData;
    std::vector<EdgeData> Edges;
    std::vector<Configs::Data::EvolutionDataPtr> EvolutionsData;
};

}  // namespace Blendora::Core::Schemes::Data
