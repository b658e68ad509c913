#pragma once
// Where a node sits in the scheme editor's graph.

namespace Blendora::Core::Schemes::Data {

struct NodeRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    bool operator==(const NodeRect&) const = default;
};

}  // namespace Blendora::Core::Schemes::Data
