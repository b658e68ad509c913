/*
 * Makes a rectangle cover its parent by spreading the anchors over it and zeroing both offsets.
 */
#include "core/helpers/RectTransformExtensions.h"

namespace Blendora::Core::Helpers {

void RectTransformExtensions::Stretch(engine::ui::RectTransform& rect) {
    rect.setAnchors({0.f, 0.f}, {1.f, 1.f});
    rect.setOffsetMin({0.f, 0.f});
    rect.setOffsetMax({0.f, 0.f});
}

}  // namespace Blendora::Core::Helpers
