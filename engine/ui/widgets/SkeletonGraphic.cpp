/*
 * Turns a skeleton asset into something posed each frame and drawn at the rectangle's pivot.
 * initialize builds the skeleton and its tracks, step advances and applies them, and populate
 * hands the pose to the renderer. Nothing steps or draws until initialize has found an asset with
 * data.
 */
#include "engine/ui/widgets/SkeletonGraphic.h"

#include "engine/time/Time.h"
#include "engine/ui/UISystem.h"

namespace engine::ui {

namespace {
// Where skeleton (0, 0) lies in the placement's frame: the rectangle's pivot.
glm::vec2 pivotOf(const Rect& rect, glm::vec2 pivot) { return rect.min() + rect.size() * pivot; }
}  // namespace

SkeletonGraphic& SkeletonGraphic::setMaterial(std::shared_ptr<const DrawMaterial> material) {
    _material = std::move(material);
    _renderer.setMaterial(_material);
    return *this;
}

// Both pointers are dropped first and then built as a pair, so step can test _skeleton alone
// before it uses _state.
void SkeletonGraphic::initialize() {
    _skeleton.reset();
    _state.reset();
    if (!skeletonDataAsset || !skeletonDataAsset->skeletonData()) return;
    _skeleton = std::make_unique<skeleton2d::Skeleton>(skeletonDataAsset->skeletonData());
    _state = std::make_unique<skeleton2d::AnimationState>(skeletonDataAsset->skeletonData());
    _skeleton->updateWorldTransform();
}

void SkeletonGraphic::step(float deltaSeconds) {
    if (!_skeleton) return;
    _state->update(deltaSeconds * timeScale);
    _state->apply(*_skeleton);
    _skeleton->updateWorldTransform();
}

void SkeletonGraphic::update() { step(Time::deltaTime()); }

glm::vec2 SkeletonGraphic::skeletonToScreen(glm::vec2 point) const {
    const Placement placement = rect().placement();
    const glm::vec2 up = placement.toScreen(pivotOf(placement.rect, rect().pivot()) + point);
    // Flips y to a top-left origin: on a screen 1080 pixels high, 200 up becomes 880 down.
    return {up.x, UISystem::screenSize().y - up.y};
}

void SkeletonGraphic::populate(DrawContext& context) {
    if (!_skeleton) return;
    const glm::vec2 origin = context.toPixels(pivotOf(context.rect(), rect().pivot()));
    skeleton2d::SkeletonDrawPlacement placement;
    placement.originX = origin.x;
    placement.originY = origin.y;
    placement.scaleX = context.placement().scale.x;
    placement.scaleY = context.placement().scale.y;
    const float alpha = drawColor().a * context.alpha();
    if (alpha <= 0) return;
    // The fade is set for this draw only: 0.8 at alpha 0.5 draws at 0.4, and without the restore
    // the next draw would start from 0.4.
    const float own = _skeleton->color.a;
    _skeleton->color.a = own * alpha;
    _renderer.draw(*_skeleton, context.list(), placement);
    _skeleton->color.a = own;
}

}  // namespace engine::ui
