#pragma once
// Tweens of interface properties, from their current value, tied to the component they move.
#include "engine/tween/Tween.h"
#include "engine/ui/Color.h"

namespace engine::ui {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;

class UITweens {
public:
    static Tween anchoredPosition(RectTransform& rect, glm::vec2 to, float duration);
    static Tween sizeDelta(RectTransform& rect, glm::vec2 to, float duration);
    static Tween color(Graphic& graphic, const Color& to, float duration);
    static Tween alpha(CanvasGroup& group, float to, float duration);
    static Tween fillAmount(Image& image, float to, float duration);
};

}  // namespace engine::ui
