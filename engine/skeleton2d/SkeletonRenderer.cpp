/*
 * Turns a posed skeleton into screen triangles, one slot at a time. draw walks the draw order,
 * gathers each region or mesh as skeleton-space points with texture coordinates, cuts its
 * triangles against the active clip polygon if there is one, and only then maps them to pixels. A
 * clipping attachment draws nothing itself; it sets the polygon that later slots are cut by until
 * its end slot is done. Drawing rewrites the renderer's member buffers and material cache, so one
 * renderer must not draw on two threads at once.
 */
#include "engine/skeleton2d/SkeletonRenderer.h"

#include <algorithm>
#include <cmath>

namespace engine::skeleton2d {

namespace {
// Clamped before scaling so that an out-of-range colour cannot wrap in the byte; 0.5 gives 127.5,
// which rounds to 128.
uint8_t channel(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

struct ClipVertex {
    float x, y, u, v;
};

// The polygon clipped against one edge of a convex clip polygon (Sutherland-Hodgman).
std::vector<ClipVertex> clipEdge(const std::vector<ClipVertex>& in, float ax, float ay, float bx, float by, float side) {
    std::vector<ClipVertex> out;
    // The sign of the cross product tells which side of the line from a to b the point is on. side
    // flips it for clockwise clip polygons, and a point on the line counts as inside.
    auto inside = [&](const ClipVertex& p) { return ((bx - ax) * (p.y - ay) - (by - ay) * (p.x - ax)) * side >= 0; };
    for (size_t i = 0; i < in.size(); ++i) {
        const ClipVertex& cur = in[i];
        const ClipVertex& prev = in[(i + in.size() - 1) % in.size()];
        const bool ci = inside(cur), pi = inside(prev);
        // A side that crosses the line adds its crossing point before the current point, which
        // keeps the output in order round the polygon.
        if (ci != pi) {
            const float dx = cur.x - prev.x, dy = cur.y - prev.y;
            const float ex = bx - ax, ey = by - ay;
            const float denom = ex * dy - ey * dx;
            float t = 0;
            // t is how far from prev to cur the line is met. For the line (0, 0) to (1, 0), prev
            // (0, -1) and cur (0, 3), denom is 4 and t is 0.25, giving (0, 0).
            if (std::abs(denom) > 1e-12f) t = (ey * (prev.x - ax) - ex * (prev.y - ay)) / denom;
            t = std::clamp(t, 0.f, 1.f);
            out.push_back({prev.x + dx * t, prev.y + dy * t, prev.u + (cur.u - prev.u) * t, prev.v + (cur.v - prev.v) * t});
        }
        if (ci) out.push_back(cur);
    }
    return out;
}
}  // namespace

void computeWorldVertices(const Skeleton& skeleton, const Slot& slot, const VertexAttachment& attachment,
                          std::vector<float>& out) {
    const size_t count = static_cast<size_t>(std::max(attachment.worldVerticesLength, 0));
    // Zeroed first, so vertices the attachment's lists are too short to supply come out as (0, 0).
    out.assign(count, 0.f);
    const auto& bones = skeleton.bones();
    if (attachment.bones.empty()) {
        const Bone& bone = bones[static_cast<size_t>(slot.data->bone)];
        for (size_t i = 0; i + 1 < count && i + 1 < attachment.vertices.size(); i += 2)
            bone.localToWorld(attachment.vertices[i], attachment.vertices[i + 1], out[i], out[i + 1]);
        return;
    }
    // b and v advance separately: bones {2, 0, 3} is one vertex bound to bones 0 and 3, and takes
    // six floats from vertices. Each bone's transformed point is added times its weight; the
    // weights are not normalised here.
    size_t b = 0, v = 0;
    for (size_t w = 0; w + 1 < count && b < attachment.bones.size(); w += 2) {
        const int n = attachment.bones[b++];
        float wx = 0, wy = 0;
        for (int i = 0; i < n && b < attachment.bones.size() && v + 2 < attachment.vertices.size() + 0; ++i, v += 3) {
            const int index = attachment.bones[b++];
            // A bad index adds nothing, but the loop step still moves v by 3, so later weights
            // stay lined up with their bones.
            if (index < 0 || static_cast<size_t>(index) >= bones.size()) continue;
            float px, py;
            bones[static_cast<size_t>(index)].localToWorld(attachment.vertices[v], attachment.vertices[v + 1], px, py);
            wx += px * attachment.vertices[v + 2];
            wy += py * attachment.vertices[v + 2];
        }
        out[w] = wx;
        out[w + 1] = wy;
    }
}

std::shared_ptr<const DrawMaterial> SkeletonRenderer::materialFor(const std::shared_ptr<const DrawMaterial>& page,
                                                                  DrawBlend blend) {
    if (!page || page->blend == blend) return page;
    auto& slot = _blended[{page.get(), blend}];
    if (!slot) {
        // The page material is shared, so the blend is changed on a copy, which the map keeps for
        // later calls.
        auto copy = std::make_shared<DrawMaterial>(*page);
        copy->blend = blend;
        slot = copy;
    }
    return slot;
}

size_t SkeletonRenderer::draw(const Skeleton& skeleton, DrawList& list, const SkeletonDrawPlacement& placement) {
    size_t triangles = 0;
    const ClippingAttachment* clipping = nullptr;
    int clipEnd = -1;
    std::vector<ClipVertex> clipPolygon;
    float clipSide = 1;
    const auto& slots = skeleton.slots();
    for (int slotIndex : skeleton.drawOrder()) {
        if (slotIndex < 0 || static_cast<size_t>(slotIndex) >= slots.size()) continue;
        const Slot& slot = slots[static_cast<size_t>(slotIndex)];
        const Attachment* attachment = slot.attachment;
        // Runs after a slot is handled, so the end slot itself is still clipped. Paths that draw
        // nothing call it too, or a clip ending at an empty slot would run on. An end of -1 never
        // matches, as negative indices are skipped above.
        auto endClipAfter = [&] {
            if (clipping && clipEnd == slotIndex) {
                clipping = nullptr;
                clipPolygon.clear();
            }
        };
        if (!attachment) {
            endClipAfter();
            continue;
        }
        const float alpha = slot.color.a * skeleton.color.a;
        const Rgba8 colour{channel(slot.color.r), channel(slot.color.g), channel(slot.color.b), channel(alpha)};
        _vertices.clear();
        _indices.clear();
        std::shared_ptr<const DrawMaterial> pageMaterial;
        std::shared_ptr<Texture> texture;
        auto toScreen = [&](float wx, float wy, float u, float v) {
            // wy is subtracted to turn y up into y down: with originY 300, 100 pixels per unit and
            // scale 1, wy 2 lands at 100.
            return DrawVertex{placement.originX + wx * placement.pixelsPerUnit * placement.scaleX,
                              placement.originY - wy * placement.pixelsPerUnit * placement.scaleY, u, v, colour};
        };
        if (attachment->type() == AttachmentType::Clipping) {
            clipping = static_cast<const ClippingAttachment*>(attachment);
            clipEnd = clipping->endSlot;
            computeWorldVertices(skeleton, slot, *clipping, _clip);
            clipPolygon.clear();
            for (size_t i = 0; i + 1 < _clip.size(); i += 2) clipPolygon.push_back({_clip[i], _clip[i + 1], 0, 0});
            float area = 0;
            for (size_t i = 0; i < clipPolygon.size(); ++i) {
                const auto& p = clipPolygon[i];
                const auto& q = clipPolygon[(i + 1) % clipPolygon.size()];
                area += p.x * q.y - q.x * p.y;
            }
            // area is twice the signed area, positive for counter-clockwise points: (0, 0), (1,
            // 0), (1, 1) gives 1. Its sign lets clipEdge keep the interior for either winding.
            clipSide = area >= 0 ? 1.f : -1.f;
            if (clipPolygon.size() < 3) clipping = nullptr;
            continue;
        }
        std::vector<ClipVertex> shape;
        std::vector<uint32_t> shapeIndices;
        if (attachment->type() == AttachmentType::Region) {
            const auto* region = static_cast<const RegionAttachment*>(attachment);
            if (!region->region || !region->atlas) {
                endClipAfter();
                continue;
            }
            const AtlasPage& page = region->atlas->pages()[static_cast<size_t>(region->region->page)];
            pageMaterial = page.material;
            texture = page.texture;
            const Bone& bone = skeleton.bones()[static_cast<size_t>(slot.data->bone)];
            for (int corner = 0; corner < 4; ++corner) {
                float wx, wy;
                bone.localToWorld(region->offset[corner * 2], region->offset[corner * 2 + 1], wx, wy);
                shape.push_back({wx, wy, region->uvs[corner * 2], region->uvs[corner * 2 + 1]});
            }
            // Two triangles sharing the diagonal from corner 0 to corner 2, in the corner order of
            // offset.
            shapeIndices = {0, 1, 2, 2, 3, 0};
        } else if (attachment->type() == AttachmentType::Mesh) {
            const auto* mesh = static_cast<const MeshAttachment*>(attachment);
            if (!mesh->region || !mesh->atlas) {
                endClipAfter();
                continue;
            }
            const AtlasPage& page = mesh->atlas->pages()[static_cast<size_t>(mesh->region->page)];
            pageMaterial = page.material;
            texture = page.texture;
            computeWorldVertices(skeleton, slot, *mesh, _world);
            for (size_t i = 0; i + 1 < _world.size() && i + 1 < mesh->uvs.size(); i += 2)
                shape.push_back({_world[i], _world[i + 1], mesh->uvs[i], mesh->uvs[i + 1]});
            for (uint32_t t : mesh->triangles)
                if (t < shape.size()) shapeIndices.push_back(t);
            // Rounds down to whole triangles, so 8 indices keep 6.
            shapeIndices.resize(shapeIndices.size() / 3 * 3);
        } else {
            endClipAfter();
            continue;
        }
        if (clipping) {
            for (size_t t = 0; t + 2 < shapeIndices.size() + 0; t += 3) {
                std::vector<ClipVertex> polygon = {shape[shapeIndices[t]], shape[shapeIndices[t + 1]], shape[shapeIndices[t + 2]]};
                for (size_t e = 0; e < clipPolygon.size() && polygon.size() >= 3; ++e) {
                    const auto& a = clipPolygon[e];
                    const auto& b = clipPolygon[(e + 1) % clipPolygon.size()];
                    polygon = clipEdge(polygon, a.x, a.y, b.x, b.y, clipSide);
                }
                if (polygon.size() < 3) continue;
                const auto base = static_cast<uint32_t>(_vertices.size());
                for (const ClipVertex& p : polygon) _vertices.push_back(toScreen(p.x, p.y, p.u, p.v));
                // A convex cut piece is filled as a fan from its first point: five points give
                // three triangles, (0, 1, 2), (0, 2, 3) and (0, 3, 4), each shifted by base.
                for (uint32_t k = 1; k + 1 < polygon.size(); ++k) _indices.insert(_indices.end(), {base, base + k, base + k + 1});
            }
        } else {
            for (const ClipVertex& p : shape) _vertices.push_back(toScreen(p.x, p.y, p.u, p.v));
            _indices = shapeIndices;
        }
        // A slot clipped away entirely adds nothing to the list. A material set on the renderer
        // replaces the page's, but the texture is still the page's.
        if (!_indices.empty()) {
            list.addTriangles(_vertices.data(), _vertices.size(), _indices.data(), _indices.size(), texture,
                              materialFor(_material ? _material : pageMaterial, slot.data->blendMode));
            triangles += _indices.size() / 3;
        }
        endClipAfter();
    }
    return triangles;
}

}  // namespace engine::skeleton2d
