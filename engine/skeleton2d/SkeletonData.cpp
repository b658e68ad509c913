/*
 * Supplies the shared side of a skeleton: names read as enum values, attachment geometry, lookups
 * by name and a consistency check. updateOffset and updateUVs turn an atlas region into corners
 * and texture coordinates, and have to run again when the region or the values they read change.
 * validate checks the index rules that posing relies on, and it reads the mesh coordinates
 * updateUVs fills, so it comes after that.
 */
#include "engine/skeleton2d/SkeletonData.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/skeleton2d/Animation.h"
#include "engine/text/AsciiCase.h"

namespace engine::skeleton2d {

// Matching ignores ASCII case. An unknown name gives nullopt, which leaves the choice of a default
// to the caller.
std::optional<TransformMode> transformModeFromName(const std::string& name) {
    const std::string n = engine::asciiLower(name);
    if (n == "normal") return TransformMode::Normal;
    if (n == "onlytranslation") return TransformMode::OnlyTranslation;
    if (n == "norotationorreflection") return TransformMode::NoRotationOrReflection;
    if (n == "noscale") return TransformMode::NoScale;
    if (n == "noscaleorreflection") return TransformMode::NoScaleOrReflection;
    return std::nullopt;
}

std::optional<DrawBlend> blendModeFromName(const std::string& name) {
    const std::string n = engine::asciiLower(name);
    if (n == "normal") return DrawBlend::Normal;
    if (n == "additive") return DrawBlend::Additive;
    if (n == "multiply") return DrawBlend::Multiply;
    if (n == "screen") return DrawBlend::Screen;
    return std::nullopt;
}

std::optional<AttachmentType> attachmentTypeFromName(const std::string& name) {
    const std::string n = engine::asciiLower(name);
    if (n == "region") return AttachmentType::Region;
    if (n == "boundingbox") return AttachmentType::BoundingBox;
    if (n == "mesh") return AttachmentType::Mesh;
    if (n == "linkedmesh") return AttachmentType::LinkedMesh;
    if (n == "path") return AttachmentType::Path;
    if (n == "point") return AttachmentType::Point;
    if (n == "clipping") return AttachmentType::Clipping;
    return std::nullopt;
}

// Computes the quad's corners relative to the bone. The attachment's size covers the original
// image, so the stripped border shifts and shrinks the quad: width 100, original width 50, offsetX
// 5, packed width 40 and scaleX 1 give rsx 2 and a quad from -40 to 40. Original sizes below 1
// count as 1 to avoid dividing by zero.
void RegionAttachment::updateOffset() {
    const float ow = region ? static_cast<float>(std::max(region->originalWidth, 1)) : 1.f;
    const float oh = region ? static_cast<float>(std::max(region->originalHeight, 1)) : 1.f;
    // For a rotated region the page height is the upright image's width.
    const float packedW = region ? static_cast<float>(region->rotated ? region->height : region->width) : ow;
    const float packedH = region ? static_cast<float>(region->rotated ? region->width : region->height) : oh;
    const float rsx = width / ow * scaleX;
    const float rsy = height / oh * scaleY;
    float localX = -width / 2 * scaleX + (region ? region->offsetX : 0) * rsx;
    float localY = -height / 2 * scaleY + (region ? region->offsetY : 0) * rsy;
    const float localX2 = localX + packedW * rsx;
    const float localY2 = localY + packedH * rsy;
    const float radians = rotation * 3.14159265358979f / 180.f;
    const float cosine = std::cos(radians), sine = std::sin(radians);
    // Each corner is rotated about the attachment's origin and then moved by x and y. The products
    // are shared between corners, since each edge coordinate serves two of them.
    const float lxc = localX * cosine + x, lxs = localX * sine;
    const float lyc = localY * cosine + y, lys = localY * sine;
    const float lx2c = localX2 * cosine + x, lx2s = localX2 * sine;
    const float ly2c = localY2 * cosine + y, ly2s = localY2 * sine;
    offset[0] = lxc - lys;   offset[1] = lyc + lxs;    // bottom left
    offset[2] = lxc - ly2s;  offset[3] = ly2c + lxs;   // top left
    offset[4] = lx2c - ly2s; offset[5] = ly2c + lx2s;  // top right
    offset[6] = lx2c - lys;  offset[7] = lyc + lx2s;   // bottom right
    // Without a region the corners are still set, but uvs keep their former values.
    if (!region) return;
    // Texture v grows downwards, skeleton y upwards.
    if (region->rotated) {
        // Each corner takes the pair that the corner before it has in the unrotated case: top left
        // gets (u, v2), which is otherwise bottom left's.
        uvs[0] = region->u2; uvs[1] = region->v2;
        uvs[2] = region->u;  uvs[3] = region->v2;
        uvs[4] = region->u;  uvs[5] = region->v;
        uvs[6] = region->u2; uvs[7] = region->v;
    } else {
        uvs[0] = region->u;  uvs[1] = region->v2;
        uvs[2] = region->u;  uvs[3] = region->v;
        uvs[4] = region->u2; uvs[5] = region->v;
        uvs[6] = region->u2; uvs[7] = region->v2;
    }
}

// Maps coordinates given as fractions of the region to the page: with u 0.25 and u2 0.75, a
// fraction of 0.5 becomes 0.5 and 1 becomes 0.75. For a rotated region the axes swap and one is
// reversed. Without a region the values pass through unchanged.
void MeshAttachment::updateUVs() {
    uvs.resize(regionUVs.size());
    const float u = region ? region->u : 0, v = region ? region->v : 0;
    const float w = region ? region->u2 - region->u : 1, h = region ? region->v2 - region->v : 1;
    for (size_t i = 0; i + 1 < regionUVs.size(); i += 2) {
        if (region && region->rotated) {
            uvs[i] = u + regionUVs[i + 1] * w;
            uvs[i + 1] = v + (1 - regionUVs[i]) * h;
        } else {
            uvs[i] = u + regionUVs[i] * w;
            uvs[i + 1] = v + regionUVs[i + 1] * h;
        }
    }
}

// Replaces an attachment already stored under the same slot and name. Slots hold raw pointers, so
// a skeleton showing the old one must have its slot set again if this was the last owner.
void Skin::setAttachment(int slotIndex, const std::string& name, std::shared_ptr<Attachment> attachment) {
    _attachments[{slotIndex, name}] = std::move(attachment);
}

const Attachment* Skin::attachment(int slotIndex, const std::string& name) const {
    const auto it = _attachments.find({slotIndex, name});
    return it == _attachments.end() ? nullptr : it->second.get();
}

// Returns the index stored in the bone rather than its position. Skeleton uses it to index its own
// vector, so the two must agree, as validate checks. For duplicate names the first wins.
int SkeletonData::findBone(const std::string& name) const {
    for (const BoneData& bone : bones)
        if (bone.name == name) return bone.index;
    return -1;
}

int SkeletonData::findSlot(const std::string& name) const {
    for (const SlotData& slot : slots)
        if (slot.name == name) return slot.index;
    return -1;
}

// The pointer refers into events, so adding to that vector can invalidate it.
const EventData* SkeletonData::findEvent(const std::string& name) const {
    for (const EventData& event : events)
        if (event.name == name) return &event;
    return nullptr;
}

std::shared_ptr<Animation> SkeletonData::findAnimation(const std::string& name) const {
    for (const auto& animation : animations)
        if (animation && animation->name() == name) return animation;
    return nullptr;
}

namespace {
// Checks the two vertex layouts. With no bones, vertices holds plain x, y pairs. Otherwise bones
// holds, for each vertex, a count followed by that many bone indices, and vertices holds three
// values per index. Bones {2, 0, 3, 1, 3} describe two vertices with three influences, so vertices
// must hold 9 values and worldVerticesLength must be 4.
bool vertexAttachmentValid(const VertexAttachment& a, size_t boneCount, std::string& why) {
    if (a.worldVerticesLength < 0 || a.worldVerticesLength % 2 != 0) return why = "odd vertex length", false;
    if (a.bones.empty()) {
        if (a.vertices.size() != static_cast<size_t>(a.worldVerticesLength)) return why = "vertex count", false;
        return true;
    }
    size_t b = 0, v = 0;
    int count = 0;
    while (b < a.bones.size()) {
        const int n = a.bones[b++];
        // Tested before the indices are read, so a count that is too large cannot lead past the
        // end of bones.
        if (n < 0 || b + static_cast<size_t>(n) > a.bones.size()) return why = "weighted bone count", false;
        for (int i = 0; i < n; ++i) {
            const int bone = a.bones[b++];
            if (bone < 0 || static_cast<size_t>(bone) >= boneCount) return why = "weighted bone index", false;
        }
        v += static_cast<size_t>(n) * 3;
        ++count;
    }
    if (v != a.vertices.size()) return why = "weighted vertex values", false;
    if (count * 2 != a.worldVerticesLength) return why = "weighted vertex count", false;
    return true;
}
}  // namespace

// Returns the first problem found as text, or an empty string when every check passes.
std::string SkeletonData::validate() const {
    for (size_t i = 0; i < bones.size(); ++i) {
        if (bones[i].index != static_cast<int>(i)) return "bone " + bones[i].name + " has a wrong index";
        // Also rejects a bone that is its own parent; a negative parent marks a root. Skeleton
        // computes bones in a single pass, so a parent placed later would supply last pass's
        // matrix.
        if (bones[i].parent >= static_cast<int>(i)) return "bone " + bones[i].name + " comes before its parent";
    }
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].index != static_cast<int>(i)) return "slot " + slots[i].name + " has a wrong index";
        if (slots[i].bone < 0 || static_cast<size_t>(slots[i].bone) >= bones.size()) return "slot " + slots[i].name + " has no bone";
    }
    for (const IkConstraintData& ik : ikConstraints) {
        if (ik.target < 0 || static_cast<size_t>(ik.target) >= bones.size()) return "IK " + ik.name + " has no target";
        for (int bone : ik.bones)
            if (bone < 0 || static_cast<size_t>(bone) >= bones.size()) return "IK " + ik.name + " has a missing bone";
    }
    for (const auto& skin : skins) {
        if (!skin) continue;
        for (const auto& [key, attachment] : skin->attachments()) {
            if (key.first < 0 || static_cast<size_t>(key.first) >= slots.size()) return "skin " + skin->name() + " names a missing slot";
            std::string why;
            // The cast gives null for a null attachment or another type, so entries that are
            // neither mesh nor clipping pass unchecked.
            if (const auto* mesh = dynamic_cast<const MeshAttachment*>(attachment.get())) {
                if (!vertexAttachmentValid(*mesh, bones.size(), why)) return "mesh " + key.second + ": " + why;
                const size_t vertexCount = static_cast<size_t>(mesh->worldVerticesLength / 2);
                if (mesh->uvs.size() != vertexCount * 2) return "mesh " + key.second + ": uvs do not match its vertices";
                for (uint32_t t : mesh->triangles)
                    if (t >= vertexCount) return "mesh " + key.second + ": triangle index past its vertices";
            } else if (const auto* clip = dynamic_cast<const ClippingAttachment*>(attachment.get())) {
                if (!vertexAttachmentValid(*clip, bones.size(), why)) return "clipping " + key.second + ": " + why;
                // Only the upper bound is tested, so a negative endSlot is accepted.
                if (clip->endSlot >= static_cast<int>(slots.size())) return "clipping " + key.second + ": end slot";
            }
        }
    }
    return {};
}

// shrink_to_fit may move the elements, which would break the pointers a Skeleton holds to its
// bones and slots, so this belongs before any Skeleton is built from the data.
void SkeletonData::trim() {
    bones.shrink_to_fit();
    slots.shrink_to_fit();
    ikConstraints.shrink_to_fit();
    skins.shrink_to_fit();
    animations.shrink_to_fit();
}

}  // namespace engine::skeleton2d
