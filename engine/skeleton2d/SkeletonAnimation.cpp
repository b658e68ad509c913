/*
 * Ties a skeleton to its animation state: each update advances the state, applies it to the
 * skeleton and then computes world transforms, which draw passes on to the renderer.
 */
#include "engine/skeleton2d/SkeletonAnimation.h"

namespace engine::skeleton2d {

void SkeletonAnimation::initialize() {
    _skeleton.reset();
    _state.reset();
    if (!skeletonDataAsset || !skeletonDataAsset->skeletonData()) return;
    _skeleton = std::make_unique<Skeleton>(skeletonDataAsset->skeletonData());
    _state = std::make_unique<AnimationState>(skeletonDataAsset->skeletonData());
    _skeleton->updateWorldTransform();
}

void SkeletonAnimation::update(float deltaSeconds) {
    if (!_skeleton) return;
    _state->update(deltaSeconds);
    _state->apply(*_skeleton);
    // Copied before updateWorldTransform, which builds the scale into every bone's matrix.
    _skeleton->scaleX = scaleX;
    _skeleton->scaleY = scaleY;
    _skeleton->updateWorldTransform();
}

size_t SkeletonAnimation::draw(DrawList& list, const SkeletonDrawPlacement& placement) {
    if (!_skeleton) return 0;
    return _renderer.draw(*_skeleton, list, placement);
}

}  // namespace engine::skeleton2d
