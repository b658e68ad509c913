#pragma once
// One figure of the test screen, 3D or 2D, driven the same way.
#include "creature_screens/testing/MorbleAnimState.h"

namespace engine {
class GameObject;
}

namespace Drevikon::Vozerud::Testing {

class IMorbleCharacterVisual {
public:
    virtual ~IMorbleCharacterVisual() = default;
    // The figure's object; none once it is gone.
    virtual engine::GameObject* Root() const = 0;
    virtual bool Is3D() const = 0;
    virtual void PlayAnimation(MorbleAnimState state, bool loop) = 0;
    virtual void SetFacing(bool faceLeft) = 0;
    // Yaw in degrees; the other two angles stay.
    virtual void SetRotation(float yAngle) = 0;
    virtual void Dispose() = 0;
};

}  // namespace Drevikon::Vozerud::Testing
