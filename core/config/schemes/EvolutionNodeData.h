/*
 * Holds a chain node of the editor graph: its texts, discovered flag, rectangle and id. No
 * constructor makes the id; it stays empty until Id is first called, so that const read may write
 * to the node.
 */
#pragma once
#include "core/config/schemes/IEvolutionNodeData.h"

namespace Blendora::Core::Schemes::Data {

class EvolutionNodeData final : public IEvolutionNodeData {
public:
    std::string Id() const override;
    // Setting an empty text makes the next Id call create and keep a new GUID.
    void SetId(std::string id) override { _id = std::move(id); }
    // Refers to the node's own string, so a later SetName changes what the caller sees.
    const std::string& Name() const override { return _name; }
    void SetName(std::string name) override { _name = std::move(name); }
    const std::string& Description() const override { return _description; }
    void SetDescription(std::string description) override { _description = std::move(description); }
    bool Discovered() const override { return _discovered; }
    void SetDiscovered(bool discovered) override { _discovered = discovered; }
    NodeRect Position() const override { return _position; }
    void SetPosition(NodeRect position) override { _position = position; }
    std::shared_ptr<IEvolutionNodeData> Copy() const override;

private:
    // Editor data, read on the main thread only.
    mutable std::string _id;
    std::string _name;
    std::string _description;
    bool _discovered = false;
    NodeRect _position;
};

}  // namespace Blendora::Core::Schemes::Data
