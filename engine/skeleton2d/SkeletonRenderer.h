#pragma once
// Draws a posed Skeleton into a DrawList: every visible slot's region or mesh in draw order,
// clipped by clipping attachments, with the slot's blend mode and its atlas page's material.
// The vertex colour is the slot's raw colour (the material's shader decides what it means),
// its alpha times the skeleton's. Skeleton space is y up; the list is pixels, y down.
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/skeleton2d/Skeleton.h"

namespace engine::skeleton2d {

struct SkeletonDrawPlacement {
    float originX = 0;  // where skeleton (0, 0) lands, in pixels
    float originY = 0;
    float pixelsPerUnit = 1;
    // Per-axis factors on top (an interface element's own scale; negative mirrors).
    float scaleX = 1;
    float scaleY = 1;
};

class SkeletonRenderer {
public:
    // Appends the skeleton's triangles; returns how many triangles were added.
    size_t draw(const Skeleton& skeleton, DrawList& list, const SkeletonDrawPlacement& placement);

    // Every attachment draws with this material (keeping its slot's blend) instead of its atlas
    // page's; null: the page's.
    void setMaterial(std::shared_ptr<const DrawMaterial> material) { _material = std::move(material); }

private:
    // The page material with the slot's blend mode (made once per pair).
    std::shared_ptr<const DrawMaterial> materialFor(const std::shared_ptr<const DrawMaterial>& page, DrawBlend blend);
    std::map<std::pair<const DrawMaterial*, DrawBlend>, std::shared_ptr<const DrawMaterial>> _blended;
    std::shared_ptr<const DrawMaterial> _material;
    std::vector<float> _world;
    std::vector<float> _clip;
    std::vector<DrawVertex> _vertices;
    std::vector<uint32_t> _indices;
};

// Skeleton-space positions of a vertex attachment's vertices (x, y pairs) on a skeleton.
void computeWorldVertices(const Skeleton& skeleton, const Slot& slot, const VertexAttachment& attachment,
                          std::vector<float>& out);

}  // namespace engine::skeleton2d
