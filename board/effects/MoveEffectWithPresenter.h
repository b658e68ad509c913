#pragma once
// A board element's view flying to its cell (from a generator, a split, the stock).
#include "board/effects/BaseEffectWithPresenter.h"
#include "board/effects/MoveEffect.h"

namespace Blendora::Game::Effects {

class MoveEffectWithPresenter final : public BaseEffectWithPresenter {
public:
    MoveEffectWithPresenter() = default;

protected:
    // Also back to rest when the wrapper itself finishes.
    void OnFinished() override { Release(); }

private:
    BaseEffect& Inner() override { return _effect; }

    MoveEffect _effect;
};

}  // namespace Blendora::Game::Effects
