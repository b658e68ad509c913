#pragma once
// A 2D figure of the test screen: its scene object and the figure view on it, whose
// animations are "action/idle/normal" (Idle), "action/move-forward" (Walk, Run) and
// "action/idle/random-01" (Celebrate). Facing mirrors the object's x scale; the 2D
// figure does not turn. Its accessories go on and off through the figure's accessory
// behaviour.
#include "creature_screens/testing/IMorbleCharacterVisual.h"
#include "creature_screens/testing/Morble2DFigureView.h"
#include "engine/scene/Handle.h"

namespace Drevikon::Vozerud::Testing {

class MorbleCharacter2DVisual final : public IMorbleCharacterVisual {
public:
    MorbleCharacter2DVisual(engine::GameObject& root, Morble2DFigureView& view);

    // The animation a state plays; Idle's for any value outside Walk..Celebrate.
    static const char* AnimationFor(MorbleAnimState state);

    Morble2DFigureView* View() const { return _view.lock(); }

    // Puts on the accessories the figure's behaviour is set up with, or takes every one off.
    void SetAccessoriesShown(bool shown);

    engine::GameObject* Root() const override { return _root.lock(); }
    bool Is3D() const override { return false; }
    void PlayAnimation(MorbleAnimState state, bool loop) override;
    void SetFacing(bool faceLeft) override;
    void SetRotation(float yAngle) override;
    void Dispose() override;

private:
    engine::Handle<engine::GameObject> _root;
    engine::Handle<Morble2DFigureView> _view;
};

}  // namespace Drevikon::Vozerud::Testing
