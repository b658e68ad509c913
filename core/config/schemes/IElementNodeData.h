#pragma once
// An element node of the scheme editor's graph.
#include <memory>
#include <string>

#include "core/config/elements/ElementConfig.h"
#include "core/config/schemes/NodeRect.h"

namespace Blendora::Core::Schemes::Data {

class IElementNodeData {
public:
    virtual ~IElementNodeData() = default;
    virtual const std::string& Id() const = 0;
    virtual void SetId(std::string id) = 0;
    virtual const Configs::Elements::ElementConfigPtr& ElementConfig() const = 0;
    virtual void SetElementConfig(Configs::Elements::ElementConfigPtr config) = 0;
    virtual NodeRect Position() const = 0;
    virtual void SetPosition(NodeRect position) = 0;
    // A new node with its own new id, the same position and the same kind.
    virtual std::shared_ptr<IElementNodeData> Copy() const = 0;
};

}  // namespace Blendora::Core::Schemes::Data
