#pragma once
// A 2D skeleton drawn on a canvas, in the interface's draw order (with its object, before its
// children): the skeleton's origin sits on the rectangle's pivot, one skeleton unit is one
// canvas unit, y up, and the object's scale (a negative x mirrors) applies as to any element.
// It steps its tracks every frame on the scaled frame time. Every attachment draws with the
// given material (its shader and samplers; the slot's blend kept), or with its atlas page's
// when none is given. The vertex colour is the slot's raw colour; the graphic's colour alpha
// and the canvas groups' fade the skeleton. It never takes the pointer.
#include <memory>

#include <glm/glm.hpp>

#include "engine/render/DrawMaterial.h"
#include "engine/skeleton2d/AnimationState.h"
#include "engine/skeleton2d/SkeletonDataAsset.h"
#include "engine/skeleton2d/SkeletonRenderer.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

class SkeletonGraphic final : public Graphic {
public:
    SkeletonGraphic() { _raycastTarget = false; }

    std::shared_ptr<skeleton2d::SkeletonDataAsset> skeletonDataAsset;
    // Multiplies the frame time the tracks advance by.
    float timeScale = 1;

    const std::shared_ptr<const DrawMaterial>& material() const { return _material; }
    SkeletonGraphic& setMaterial(std::shared_ptr<const DrawMaterial> material);

    // (Re)builds the skeleton and its tracks from the asset, dropping what was shown (and the
    // tracks' listeners); without an asset nothing is shown.
    void initialize();
    bool valid() const { return _skeleton != nullptr; }
    skeleton2d::Skeleton* skeleton() { return _skeleton.get(); }
    const skeleton2d::Skeleton* skeleton() const { return _skeleton.get(); }
    skeleton2d::AnimationState* state() { return _state.get(); }

    // Advances the tracks and poses the skeleton (the per-frame step calls it).
    void step(float deltaSeconds);
    // A point of skeleton space on screen (pixels, top-left origin), as the last layout placed
    // this element.
    glm::vec2 skeletonToScreen(glm::vec2 skeletonPoint) const;

    void populate(DrawContext& context) override;
    // Never a pointer target.
    bool raycast(glm::vec2, const Placement&) const override { return false; }

protected:
    void update() override;

private:
    std::unique_ptr<skeleton2d::Skeleton> _skeleton;
    std::unique_ptr<skeleton2d::AnimationState> _state;
    skeleton2d::SkeletonRenderer _renderer;
    std::shared_ptr<const DrawMaterial> _material;
};

}  // namespace engine::ui
