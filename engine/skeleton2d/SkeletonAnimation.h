#pragma once
// A skeleton on show: its data asset, a posed Skeleton and an AnimationState, stepped with
// update() and drawn with draw(). initialize() (re)builds the skeleton and state from the
// asset, dropping what was shown; without an asset nothing is shown.
#include <memory>
#include <string>

#include "engine/skeleton2d/AnimationState.h"
#include "engine/skeleton2d/SkeletonDataAsset.h"
#include "engine/skeleton2d/SkeletonRenderer.h"

namespace engine::skeleton2d {

class SkeletonAnimation {
public:
    std::shared_ptr<SkeletonDataAsset> skeletonDataAsset;

    void initialize();
    bool valid() const { return _skeleton != nullptr; }
    Skeleton* skeleton() { return _skeleton.get(); }
    const Skeleton* skeleton() const { return _skeleton.get(); }
    AnimationState* state() { return _state.get(); }

    // Advances the tracks and poses the skeleton.
    void update(float deltaSeconds);
    size_t draw(DrawList& list, const SkeletonDrawPlacement& placement);

    // Mirrors the figure; the "world scale on x" of the figure.
    float scaleX = 1;
    float scaleY = 1;
    // The renderer's sorting: skeletons drawn together go in ascending order, ties in the
    // order they are listed.
    std::string sortingLayerName;
    int sortingOrder = 0;

private:
    std::unique_ptr<Skeleton> _skeleton;
    std::unique_ptr<AnimationState> _state;
    SkeletonRenderer _renderer;
};

}  // namespace engine::skeleton2d
