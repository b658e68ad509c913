#pragma once
// A posed instance of SkeletonData: each bone's local values and world transform, each
// slot's colour and attachment, the draw order, the skin. Animations write the local values;
// updateWorldTransform turns them into world transforms (parents first, then IK constraints
// in their order, each followed by the bones below the ones it moved). Skeleton space is y up.
#include <memory>
#include <string>
#include <vector>

#include "engine/skeleton2d/SkeletonData.h"

namespace engine::skeleton2d {

struct Bone {
    const BoneData* data = nullptr;
    int parent = -1;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    // World transform: [a b; c d] and the origin.
    float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;
    void setToSetupPose();
    // Bone-space point to skeleton space.
    void localToWorld(float lx, float ly, float& wx, float& wy) const {
        wx = a * lx + b * ly + worldX;
        wy = c * lx + d * ly + worldY;
    }
    float worldRotationX() const;
};

struct Slot {
    const SlotData* data = nullptr;
    Color color;
    const Attachment* attachment = nullptr;
    void setToSetupPose(const class Skeleton& skeleton);
};

class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& data() const { return *_data; }
    const std::shared_ptr<const SkeletonData>& sharedData() const { return _data; }
    std::vector<Bone>& bones() { return _bones; }
    const std::vector<Bone>& bones() const { return _bones; }
    std::vector<Slot>& slots() { return _slots; }
    const std::vector<Slot>& slots() const { return _slots; }
    // Slot indices in the order they are drawn.
    std::vector<int>& drawOrder() { return _drawOrder; }
    const std::vector<int>& drawOrder() const { return _drawOrder; }

    Bone* findBone(const std::string& name);
    Slot* findSlot(const std::string& name);
    int findSlotIndex(const std::string& name) const { return _data->findSlot(name); }

    // The skin attachments are looked up in first, then the default skin.
    void setSkin(std::shared_ptr<const Skin> skin);
    const Attachment* getAttachment(int slotIndex, const std::string& name) const;
    // Shows that attachment on the slot (empty name: none). False when the slot or attachment
    // does not exist; the slot is then left as it was.
    bool setAttachment(const std::string& slotName, const std::string& attachmentName);

    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    void updateWorldTransform();

    float x = 0, y = 0;
    float scaleX = 1, scaleY = 1;  // a negative scaleX mirrors the skeleton
    Color color;

private:
    void updateBone(Bone& bone) const;
    void applyIk(const IkConstraintData& ik);

    std::shared_ptr<const SkeletonData> _data;
    std::shared_ptr<const Skin> _skin;
    std::vector<Bone> _bones;
    std::vector<Slot> _slots;
    std::vector<int> _drawOrder;
};

}  // namespace engine::skeleton2d
