/*
 * Finds the bone by name on each call and puts this element at the bone's world position,
 * converted to screen space.
 */
#include "engine/ui/widgets/BoneFollowerGraphic.h"

namespace engine::ui {

bool BoneFollowerGraphic::follow() {
    SkeletonGraphic* graphic = skeletonGraphic.lock();
    skeleton2d::Skeleton* skeleton = graphic ? graphic->skeleton() : nullptr;
    const skeleton2d::Bone* bone = skeleton ? skeleton->findBone(boneName) : nullptr;
    if (!bone) return false;
    rect().setScreenPosition(graphic->skeletonToScreen({bone->worldX, bone->worldY}));
    return true;
}

}  // namespace engine::ui
