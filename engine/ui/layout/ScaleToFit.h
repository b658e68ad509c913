#pragma once
// Shrinks its element evenly (through its transform's scale, so its own layout stays as it
// was built) until its rectangle with a margin on every side fits inside its parent's; it
// never enlarges it. Follows the parent's size every frame, so a window resized while the
// element is shown keeps it whole.
#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine::ui {

class ScaleToFit final : public Component {
public:
    explicit ScaleToFit(float margin = 16.0f) : _margin(margin) {}

    // The scale that fits a size into a room with the margin; at most 1.
    static float FitScale(glm::vec2 size, glm::vec2 room, float margin);

    void Apply();

protected:
    void awake() override { Apply(); }
    void lateUpdate() override { Apply(); }

private:
    float _margin;
};

}  // namespace engine::ui
