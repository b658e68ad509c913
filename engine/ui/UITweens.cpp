/*
 * Builds each tween from the component's current value at the call, so a change made after that
 * but before the tween runs does not move its start. The step function captures a weak handle, not
 * the reference passed in, and locks it on every step: once the component is destroyed the writes
 * simply stop. Values go through the component's own setters.
 */
#include "engine/ui/UITweens.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/widgets/Image.h"

namespace engine::ui {

Tween UITweens::anchoredPosition(RectTransform& rect, glm::vec2 to, float duration) {
    auto h = rect.handleAs<RectTransform>();
    return Tweens::to(h, rect.anchoredPosition(), to, duration, [h](glm::vec2 v) {
        if (RectTransform* r = h.lock()) r->setAnchoredPosition(v);
    });
}

Tween UITweens::sizeDelta(RectTransform& rect, glm::vec2 to, float duration) {
    auto h = rect.handleAs<RectTransform>();
    return Tweens::to(h, rect.sizeDelta(), to, duration, [h](glm::vec2 v) {
        if (RectTransform* r = h.lock()) r->setSizeDelta(v);
    });
}

Tween UITweens::color(Graphic& graphic, const Color& to, float duration) {
    auto h = graphic.handleAs<Graphic>();
    // The tween runs on the vec4 form of the colour, and each step converts back to a Color for
    // the setter.
    return Tweens::to(h, graphic.color().vec(), to.vec(), duration, [h](glm::vec4 v) {
        if (Graphic* g = h.lock()) g->setColor(Color::fromVec(v));
    });
}

Tween UITweens::alpha(CanvasGroup& group, float to, float duration) {
    auto h = group.handleAs<CanvasGroup>();
    return Tweens::to(h, group.alpha(), to, duration, [h](float v) {
        if (CanvasGroup* g = h.lock()) g->setAlpha(v);
    });
}

Tween UITweens::fillAmount(Image& image, float to, float duration) {
    auto h = image.handleAs<Image>();
    return Tweens::to(h, image.fillAmount(), to, duration, [h](float v) {
        if (Image* i = h.lock()) i->setFillAmount(v);
    });
}

}  // namespace engine::ui
