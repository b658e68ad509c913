#pragma once
// A 3D figure of the test screen: a character the 3D mixer built, whose clips are "Idle",
// "Walk", "Run" and "WalkCarryItem" (Celebrate). It owns the character and disposes it.
#include <memory>

#include "creature_screens/testing/IMorbleCharacterVisual.h"

namespace Halvane::MorbleMixer3D {
class MorbleCharacter3D;
}

namespace Drevikon::Vozerud::Testing {

class MorbleCharacter3DVisual final : public IMorbleCharacterVisual {
public:
    explicit MorbleCharacter3DVisual(std::unique_ptr<Halvane::MorbleMixer3D::MorbleCharacter3D> character);
    ~MorbleCharacter3DVisual() override;

    // The clip a state plays; Idle for any value outside Walk..Celebrate.
    static const char* ClipFor(MorbleAnimState state);

    engine::GameObject* Root() const override;
    bool Is3D() const override { return true; }
    void PlayAnimation(MorbleAnimState state, bool loop) override;
    void SetFacing(bool faceLeft) override;
    void SetRotation(float yAngle) override;
    void Dispose() override;

private:
    std::unique_ptr<Halvane::MorbleMixer3D::MorbleCharacter3D> _character;
};

}  // namespace Drevikon::Vozerud::Testing
