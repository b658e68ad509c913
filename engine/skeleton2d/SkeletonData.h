#pragma once
// The setup data of a 2D skeleton: bones (parents before children), slots in setup draw
// order, IK constraints, skins holding attachments by (slot index, name), event definitions
// and animations. Made once (by a reader) and shared read-only by every Skeleton posed from
// it. Indices stored here are checked when the data is made (SkeletonData::validate), so
// posing and drawing never index past a list.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/DrawMaterial.h"
#include "engine/skeleton2d/Atlas.h"

namespace engine::skeleton2d {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
};

enum class TransformMode { Normal, OnlyTranslation, NoRotationOrReflection, NoScale, NoScaleOrReflection };
// The mode named (any letter case, as in "noScale"); nothing for an unknown name.
std::optional<TransformMode> transformModeFromName(const std::string& name);

struct BoneData {
    int index = 0;
    std::string name;
    int parent = -1;  // index of a bone before this one; -1 for a root
    float length = 0, x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    TransformMode transformMode = TransformMode::Normal;
    bool skinRequired = false;
};

// The slot's blend mode (any letter case); nothing for an unknown name.
std::optional<DrawBlend> blendModeFromName(const std::string& name);

struct SlotData {
    int index = 0;
    std::string name;
    int bone = 0;
    Color color;
    std::string attachmentName;  // empty: none
    DrawBlend blendMode = DrawBlend::Normal;
};

struct IkConstraintData {
    std::string name;
    int order = 0;
    bool skinRequired = false;
    std::vector<int> bones;  // one or two bone indices
    int target = 0;
    int bendDirection = 1;
    bool compress = false, stretch = false, uniform = false;
    float mix = 1, softness = 0;
};

struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

enum class AttachmentType { Region, BoundingBox, Mesh, LinkedMesh, Path, Point, Clipping };
// The type named (any letter case, as in "mesh", "boundingbox"); nothing for an unknown one.
std::optional<AttachmentType> attachmentTypeFromName(const std::string& name);

struct Attachment {
    explicit Attachment(std::string n) : name(std::move(n)) {}
    virtual ~Attachment() = default;
    virtual AttachmentType type() const = 0;
    std::string name;
};

struct RegionAttachment final : Attachment {
    using Attachment::Attachment;
    AttachmentType type() const override { return AttachmentType::Region; }
    std::string path;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
    Color color;
    const AtlasRegion* region = nullptr;  // in the atlas the data was read over
    std::shared_ptr<const Atlas> atlas;
    float offset[8] = {};  // corners in bone space: BL, TL, TR, BR (x, y pairs)
    float uvs[8] = {};
    // Recomputes the corners and texture coordinates from the values above.
    void updateOffset();
};

// Vertices either unweighted (x, y pairs in the slot bone's space) or weighted: per vertex a
// bone count n, then n bone indices in `bones`, and per bone (x, y, weight) in `vertices`.
struct VertexAttachment : Attachment {
    using Attachment::Attachment;
    std::vector<int> bones;
    std::vector<float> vertices;
    int worldVerticesLength = 0;  // 2 × the vertex count
};

struct MeshAttachment final : VertexAttachment {
    using VertexAttachment::VertexAttachment;
    AttachmentType type() const override { return AttachmentType::Mesh; }
    std::string path;
    float width = 0, height = 0;
    Color color;
    std::vector<float> regionUVs;  // 0..1 within the region
    std::vector<float> uvs;        // page texture coordinates
    std::vector<uint32_t> triangles;
    std::vector<int> edges;
    int hullLength = 0;
    const AtlasRegion* region = nullptr;
    std::shared_ptr<const Atlas> atlas;
    void updateUVs();
};

struct ClippingAttachment final : VertexAttachment {
    using VertexAttachment::VertexAttachment;
    AttachmentType type() const override { return AttachmentType::Clipping; }
    int endSlot = -1;  // the slot after which clipping stops; -1: the end of the draw order
};

class Skin {
public:
    explicit Skin(std::string name) : _name(std::move(name)) {}
    const std::string& name() const { return _name; }
    void setAttachment(int slotIndex, const std::string& name, std::shared_ptr<Attachment> attachment);
    // Null when the skin has none (never inserts).
    const Attachment* attachment(int slotIndex, const std::string& name) const;
    const std::map<std::pair<int, std::string>, std::shared_ptr<Attachment>>& attachments() const { return _attachments; }

private:
    std::string _name;
    std::map<std::pair<int, std::string>, std::shared_ptr<Attachment>> _attachments;
};

class Animation;

class SkeletonData {
public:
    std::string name;
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<IkConstraintData> ikConstraints;
    std::vector<std::shared_ptr<Skin>> skins;
    std::shared_ptr<Skin> defaultSkin;
    std::vector<EventData> events;
    std::vector<std::shared_ptr<Animation>> animations;

    int findBone(const std::string& name) const;  // -1 when absent
    int findSlot(const std::string& name) const;
    const EventData* findEvent(const std::string& name) const;
    std::shared_ptr<Animation> findAnimation(const std::string& name) const;
    // Empty when every stored index is in range; else what is wrong.
    std::string validate() const;
    // Releases spare room in the lists (not the events, which timelines point into).
    void trim();
};

}  // namespace engine::skeleton2d
