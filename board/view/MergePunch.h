#pragma once
// The squash of a freshly merged element: for 0.28 s of real time its scale eases (elastic)
// from tall and narrow back to 1, one step per frame, then it is exactly 1 and the component
// removes itself. It dies with its object, so a destroyed element simply stops.
#include "engine/scene/Component.h"

namespace Blendora::Game::Field {

class MergePunch final : public engine::Component {
public:
    static constexpr float Duration = 0.28f;
    static constexpr float StartHeight = 1.28f;

    // Starts (or restarts) the punch on the object.
    static void Play(engine::GameObject& target);

protected:
    void update() override;

private:
    float _elapsed = 0.0f;
};

}  // namespace Blendora::Game::Field
