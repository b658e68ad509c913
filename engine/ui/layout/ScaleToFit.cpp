/*
 * Computes one uniform scale from the element's and its parent's rectangles, and writes it to the
 * transform when it differs noticeably.
 */
#include "engine/ui/layout/ScaleToFit.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

float ScaleToFit::FitScale(glm::vec2 size, glm::vec2 room, float margin) {
    // An empty rectangle keeps scale 1 and avoids a division by zero.
    if (size.x <= 0.f || size.y <= 0.f) return 1.f;
    // The floor of 1 keeps the scale positive when the margins use up the room.
    const glm::vec2 free = glm::max(room - glm::vec2(2.f * margin), glm::vec2(1.f));
    return std::min({1.f, free.x / size.x, free.y / size.y});
}

void ScaleToFit::Apply() {
    auto* rect = gameObject().get<RectTransform>();
    RectTransform* parent = rect ? rect->parentRect() : nullptr;
    if (!parent) return;
    const float s = FitScale(rect->rectSize(), parent->rectSize(), _margin);
    const glm::vec3 now = gameObject().transform().localScale();
    if (std::abs(now.x - s) > 1e-4f || std::abs(now.y - s) > 1e-4f) gameObject().transform().setLocalScale({s, s, now.z});
}

}  // namespace engine::ui
