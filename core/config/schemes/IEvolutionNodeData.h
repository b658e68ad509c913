#pragma once
// An evolution (chain) node of the scheme editor's graph.
#include <memory>
#include <string>

#include "core/config/schemes/NodeRect.h"

namespace Blendora::Core::Schemes::Data {

class IEvolutionNodeData {
public:
    virtual ~IEvolutionNodeData() = default;
    // An empty id is first replaced by a new GUID text.
    virtual std::string Id() const = 0;
    virtual void SetId(std::string id) = 0;
    virtual const std::string& Name() const = 0;
    virtual void SetName(std::string name) = 0;
    virtual const std::string& Description() const = 0;
    virtual void SetDescription(std::string description) = 0;
    virtual bool Discovered() const = 0;
    virtual void SetDiscovered(bool discovered) = 0;
    virtual NodeRect Position() const = 0;
    virtual void SetPosition(NodeRect position) = 0;
    // A new node with its own id and the same position, discovered flag, name and description.
    virtual std::shared_ptr<IEvolutionNodeData> Copy() const = 0;
};

}  // namespace Blendora::Core::Schemes::Data
