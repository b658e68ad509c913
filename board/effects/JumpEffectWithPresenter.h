#pragma once
// A jump in place of a board element's view (a split's first half).
#include "board/effects/BaseEffectWithPresenter.h"
#include "board/effects/JumpEffect.h"

namespace Blendora::Game::Effects {

class JumpEffectWithPresenter final : public BaseEffectWithPresenter {
public:
    JumpEffectWithPresenter() = default;

private:
    BaseEffect& Inner() override { return _effect; }

    JumpEffect _effect;
};

}  // namespace Blendora::Game::Effects
