/*
 * Squashes an object and lets it spring back to full size, then removes itself; playing again
 * during a punch restarts the same component.
 */
#include "board/view/MergePunch.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/tween/Easing.h"

namespace Blendora::Game::Field {

void MergePunch::Play(engine::GameObject& target) {
    MergePunch& punch = target.getOrAdd<MergePunch>();
    punch._elapsed = 0.0f;
    punch.setEnabled(true);
    // Width gains half of what height loses: height 0.6 gives width 1.2. When the elastic curve
    // overshoots to 1.1, width narrows to 0.95.
    target.transform().setLocalScale(glm::vec3(1.0f + (1.0f - StartHeight) / 2.0f, StartHeight, 1.0f));
}

void MergePunch::update() {
    _elapsed += engine::Time::unscaledDeltaTime();
    engine::Transform& t = transform();
    if (_elapsed >= Duration) {
        t.setLocalScale(glm::vec3(1.0f));
        setEnabled(false);
        destroy();
        return;
    }
    const float v = engine::Easing::tween(engine::Ease::OutElastic, StartHeight, 1.0f, std::min(_elapsed, Duration), Duration);
    t.setLocalScale(glm::vec3(1.0f + (1.0f - v) / 2.0f, v, 1.0f));
}

}  // namespace Blendora::Game::Field
