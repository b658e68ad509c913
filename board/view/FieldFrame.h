#pragma once
// The board's backing: sized each frame to surround the laid-out grid of cells, with a
// margin, so the frame follows the board whatever its size and shape.
#include "engine/scene/Component.h"

namespace Blendora::Game::Field {

class FieldFrame final : public engine::Component {
public:
    static constexpr float Margin = 14.0f;

protected:
    void lateUpdate() override;
};

}  // namespace Blendora::Game::Field
