/*
 * Holds an editor graph node's id, element kind and rectangle in memory. The id is made at
 * construction, so reading it never changes the node.
 */
#pragma once
#include "core/config/schemes/IElementNodeData.h"

namespace Blendora::Core::Schemes::Data {

class ElementNodeData final : public IElementNodeData {
public:
    // Gets a new GUID text as its id.
    ElementNodeData();

    const std::string& Id() const override { return _id; }
    // Stored as given: an empty id stays empty, because Id makes no replacement here.
    void SetId(std::string id) override { _id = std::move(id); }
    const Configs::Elements::ElementConfigPtr& ElementConfig() const override { return _elementConfig; }
    void SetElementConfig(Configs::Elements::ElementConfigPtr config) override { _elementConfig = std::move(config); }
    NodeRect Position() const override { return _position; }
    void SetPosition(NodeRect position) override { _position = position; }
    std::shared_ptr<IElementNodeData> Copy() const override;

private:
    std::string _id;
    // Shared with copies of this node; null until a kind is set.
    Configs::Elements::ElementConfigPtr _elementConfig;
    NodeRect _position;
};

}  // namespace Blendora::Core::Schemes::Data
