#pragma once
// The reward of a delivery floating up from its card: "+gold G  +xp XP" rises 110 units with
// an ease-out, lands from a punch in its first 45 %, and fades out over its last 40 %, in
// 0.95 s of real time (also while the game's time is stopped); then it is destroyed.
#include <glm/glm.hpp>

#include "engine/tasks/Task.h"

namespace engine {
class GameObject;
}

namespace Drevikon::Orders::UI {

class FloatingOrderRewardUI {
public:
    static constexpr float DefaultWidth = 320.0f;
    static constexpr float DefaultHeight = 60.0f;
    static constexpr float DefaultFontSize = 32.0f;
    static constexpr float AnimationDurationSeconds = 0.95f;
    static constexpr float FloatDistanceY = 110.0f;
    static constexpr float FadeStartThreshold = 0.6f;

    // One floating text centred on the screen point, under parent (none: its own canvas).
    static engine::GameObject* Spawn(glm::vec2 screenPoint, engine::GameObject* parent, int gold, int xp);

    // The curve at elapsed seconds (0 .. the duration): rise in units, scale and alpha.
    struct Pose {
        float rise;
        float scale;
        float alpha;
    };
    static Pose PoseAt(float elapsed);
};

}  // namespace Drevikon::Orders::UI
