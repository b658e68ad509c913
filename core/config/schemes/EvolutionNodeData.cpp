/*
 * Makes a chain node's id on the first read and copies the node's other fields into a new one.
 */
#include "core/config/schemes/EvolutionNodeData.h"

#include "core/config/Guid.h"

namespace Blendora::Core::Schemes::Data {

std::string EvolutionNodeData::Id() const {
    if (_id.empty()) _id = Configs::Guid::NewText();
    return _id;
}

std::shared_ptr<IEvolutionNodeData> EvolutionNodeData::Copy() const {
    // The copy's _id stays empty here, so it gets its own GUID when its Id is first called.
    auto copy = std::make_shared<EvolutionNodeData>();
    copy->SetPosition(_position);
    copy->SetDiscovered(_discovered);
    copy->SetName(_name);
    copy->SetDescription(_description);
    return copy;
}

}  // namespace Blendora::Core::Schemes::Data
