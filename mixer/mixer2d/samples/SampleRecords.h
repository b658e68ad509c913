/*
 * Holds the data model that the JSON readers fill and the asset assembly reads. A skeleton holds
 * its bones, slots, skins and ik records through shared pointers to const, so a merged skeleton
 * can refer to them without copying. Its keyAnimations connect it to the separately loaded
 * animation data: the assembly looks up the key found there, or the default key of the
 * AnimationHeader, to get a SampleAnimationData.
 */
#pragma once
// Plain records of the 2D sample skeletons and their keyed animation data, as read from
// the mixer's JSON resources: values stored as written (colours stay texts, curves stay as
// written), an optional value absent when its key is missing. Nothing here is validated.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Halvane::MorbleMixer {

// Maps keep document order where it matters: an ordered list of (key, value) pairs.
template <typename T>
using OrderedMap = std::vector<std::pair<std::string, T>>;

// Searches linearly and returns the first match, or null. The list does not prevent duplicate
// keys, so later ones stay hidden. Adding to the list may invalidate the returned pointer.
template <typename T>
const T* findIn(const OrderedMap<T>& map, const std::string& key) {
    for (const auto& [k, v] : map)
        if (k == key) return &v;
    return nullptr;
}

// Gives the named skeleton parts a common way to be asked for their name. The derived records call
// their own field boneName, slotName and so on, as a member cannot share the method's name.
class ISampleEntryData {
public:
    virtual ~ISampleEntryData() = default;
    virtual const std::string& name() const = 0;
};

struct SampleBoneData final : ISampleEntryData {
    const std::string& name() const override { return boneName; }
    std::string boneName;
    std::string parent;
    std::optional<float> length;
    std::string color;
    std::optional<float> x, y, rotation;
    // Scale is a plain value with the neutral factor 1, so it can be used without a check, unlike
    // the optional fields.
    float scaleX = 1, scaleY = 1;
    std::string transform;
    std::optional<bool> skin;
};

struct SampleSlotData final : ISampleEntryData {
    const std::string& name() const override { return slotName; }
    std::string slotName;
    std::string bone, color, attachment, blendMode;
};

// Describes all kinds of attachment in one record, with type as text; which fields are set depends
// on the JSON.
struct SampleSkinAttachmentData {
    std::string type, path;
    std::optional<float> x, y;
    std::optional<int> rotation;
    int width = 0, height = 0;
    // The geometry lists are null when absent. They are const because copies of the record share
    // them.
    std::shared_ptr<const std::vector<float>> uvs;
    std::shared_ptr<const std::vector<int>> triangles;
    std::shared_ptr<const std::vector<float>> vertices;
    std::shared_ptr<const std::vector<int>> edges;
    std::optional<int> hull;
    std::string end;
    std::optional<int> vertexCount;
    // A new record sharing the four lists with this one.
    std::shared_ptr<SampleSkinAttachmentData> CloneLite() const { return std::make_shared<SampleSkinAttachmentData>(*this); }
};

using SampleAttachments = OrderedMap<std::shared_ptr<const SampleSkinAttachmentData>>;

struct SampleSkinData final : ISampleEntryData {
    const std::string& name() const override { return skinName; }
    std::string skinName;
    OrderedMap<SampleAttachments> attachments;  // slot name → attachments by name
};

struct SampleIkData final : ISampleEntryData {
    const std::string& name() const override { return ikName; }
    std::string ikName;
    std::vector<std::string> bones;
    std::string target;
    std::optional<int> order;
};

struct SampleEventValueData {
    std::string name;
};

using SampleEvents = OrderedMap<OrderedMap<SampleEventValueData>>;

// One loaded sample. It refers to its animations by key only and does not own their data.
struct SampleSkeletonData {
    std::string name;
    std::vector<std::shared_ptr<const SampleBoneData>> bones;
    std::vector<std::shared_ptr<const SampleSlotData>> slots;
    std::vector<std::shared_ptr<const SampleSkinData>> skins;
    SampleEvents events;
    // The assembly uses these keys in preference to the header's default for the bones and slots
    // this sample owns.
    OrderedMap<std::string> keyAnimations;  // animation name → animation-data key
    std::vector<std::shared_ptr<const SampleIkData>> ik;
};

// One animation the assembly may produce; it is left out when defaultKey is empty and no chosen
// sample has a key for its name.
struct AnimationHeader {
    std::string name;
    std::string defaultKey;  // empty: none
    std::vector<std::string> crcKeys;
};

// Timing shared by the slot and bone keyframes. Draw order and event keys do not derive from it
// and have a plain time of 0 by default.
struct SampleBaseAnimationTimeData {
    std::optional<float> time;
    std::string curve;
    std::optional<float> c2, c3, c4;
};

struct SampleAnimationSlotAttachmentData : SampleBaseAnimationTimeData {
    std::string name;
};

struct SampleAnimationSlotColorData : SampleBaseAnimationTimeData {
    std::string color;
};

// The tracks of one slot; an absent track differs from one that is present without keys.
struct SampleAnimationSlotData {
    std::optional<std::vector<SampleAnimationSlotAttachmentData>> attachment;
    std::optional<std::vector<SampleAnimationSlotColorData>> color;
};

struct SampleAnimationBoneRotateData : SampleBaseAnimationTimeData {
    std::optional<float> angle;
};

struct SampleAnimationBoneTransformData : SampleBaseAnimationTimeData {
    std::optional<float> x, y;
};

struct SampleAnimationBoneData {
    std::optional<std::vector<SampleAnimationBoneRotateData>> rotate;
    std::optional<std::vector<SampleAnimationBoneTransformData>> translate, scale, shear;
};

struct SampleAnimationdrawOrderOffsetData {
    std::string slot;
    int offset = 0;
};

// One point in time at which the slot order changes, with the slots to move.
struct SampleAnimationDrawOrderData {
    float time = 0;
    std::optional<std::vector<SampleAnimationdrawOrderOffsetData>> offsets;
};

struct SampleAnimationEventData {
    float time = 0;
    std::string name;
};

// What one animation-data key leads to. The assembly also builds its results in this type, picking
// tracks from several loaded instances.
struct SampleAnimationData {
    std::optional<OrderedMap<std::shared_ptr<const SampleAnimationSlotData>>> slots;
    std::optional<OrderedMap<std::shared_ptr<const SampleAnimationBoneData>>> bones;
    std::optional<std::vector<SampleAnimationDrawOrderData>> drawOrder;
    std::optional<std::vector<SampleAnimationEventData>> events;
};

}  // namespace Halvane::MorbleMixer
